// The string table: message, caption and tool-tip texts by number. The texts
// live in res/strings/*.inc, one file per subsystem.
#pragma once

#include <string>

namespace platform {

struct StringEntry {
    unsigned id;
    const char* text;
};

// The text of id, or an empty string when the table has no such id.
std::string LoadStringText(unsigned id);
bool HasString(unsigned id);
// Number of entries, and the first id given two different texts (0 when
// none). Subsystems may repeat an entry they share, with the same text.
size_t StringTableSize();
unsigned DuplicateStringId();

} // namespace platform
