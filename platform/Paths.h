// Program folder, desktop folder and this computer's IPv4 address.
#pragma once

#include <string>

namespace platform {

// The executable's folder, or $QUENNET_HOME when set; no trailing "/".
std::string GetProgramFolder();
// Program folder + "/" + name.
std::string ProgramFile(const std::string& name);
// The current user's desktop folder (created on demand by callers).
std::string GetDesktopFolder();
// First IPv4 address of an up, non-loopback interface, else "127.0.0.1".
std::string GetLocalIPv4Address();
// Creates a folder and its parents; true when it exists afterwards.
bool CreateFolderPath(const std::string& path);

} // namespace platform
