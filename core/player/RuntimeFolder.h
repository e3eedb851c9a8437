// The per-user runtime folder that holds the player channel's sockets and the
// lock files of shared downloads: "$XDG_RUNTIME_DIR/quennet" when that folder
// is usable, otherwise a private "quennet-<uid>" folder in the temp folder.
// Either way the folder is ours alone (owner only, no symbolic link).
#pragma once

#include <cstdint>
#include <string>

// The folder, created when missing; empty when no safe folder can be had.
std::string GetRuntimeFolder();
// The socket path of the player with this process id; empty without a folder
// or when the path would not fit a local socket address.
std::string PlayerChannelPath(int64_t playerProcessId);
// True when path is a folder owned by this user that no one else may enter
// or change (mode without group and other bits), and no symbolic link.
bool IsPrivateFolder(const std::string& path);
