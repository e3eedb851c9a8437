/*
 * Lists the fixed program files first, then each skin entry's path, in that order.
 */
#include "services/copy/ProgramFileTable.h"

#include "res/skins/SkinEntry.h"

std::vector<std::string> ProgramFileTable() {
    std::vector<std::string> files(std::begin(g_ProgramFiles), std::end(g_ProgramFiles));
    for (const SkinEntry& skin : kSkinEntries)
        files.emplace_back(skin.path);
    return files;
}
