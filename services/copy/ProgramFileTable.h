// The files that make a working copy of the program: the program files, then
// every skin bitmap the skin generator draws (taken from the generator's own
// list, so the two cannot drift apart). Paths relative to the program folder.
#pragma once

#include <string>
#include <vector>

// The program files, in the order they are copied.
inline constexpr const char* g_ProgramFiles[] = {
    "AlarmData.dat", "alarm.wav", "CtrlFile.ini", "quennet", "Replayon", "Setting.ini",
};

// The program files followed by every skin file.
std::vector<std::string> ProgramFileTable();
