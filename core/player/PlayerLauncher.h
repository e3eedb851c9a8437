// Starting the playback program "Replayon" in the program folder. It is
// started with an argument list, never through a shell: the file path alone
// (login window, alarm list), the path and "CONVERT=0" (a finished backup) or
// the path and "DYNAMICLOAD=1" (a backup still downloading). It runs detached
// in its own session and inherits the folder and environment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PlayerStartMode { FileAlone, Convert, DynamicLoad };

constexpr const char* PLAYER_PROGRAM_NAME = "Replayon";

// Program folder + "/Replayon".
std::string PlayerProgramPath();
// The argument list for a start; an empty path is left out.
std::vector<std::string> BuildPlayerArguments(const std::string& path, PlayerStartMode mode);
// Starts the program; *processId receives its process id. False when it
// could not be started (the caller shows its message).
bool LaunchPlayerProgram(const std::string& path, PlayerStartMode mode, int64_t* processId = nullptr);
