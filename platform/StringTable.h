// The string table: message, caption and tool-tip texts by number. The texts
// live in res/strings/*.inc, one file per subsystem.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct StringEntry {
    unsigned id;
    const char* text;
};

// The text of id, or an empty string when the table has no such id.
std::string LoadStringText(unsigned id);
// A text with its "%s" places filled in order by parts: the messages that name
// a file, an amount or a line. A part's own "%s" stays as it is; places
// without a part stay as they are.
std::string FillText(std::string text, const std::vector<std::string>& parts);
// The same for the string table's text of id.
std::string FillText(unsigned id, const std::vector<std::string>& parts);
bool HasString(unsigned id);
// Number of entries, and the first id given two different texts (0 when
// none). Subsystems may repeat an entry they share, with the same text.
size_t StringTableSize();
unsigned DuplicateStringId();

} // namespace platform
