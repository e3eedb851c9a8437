// A string-table text with its "%s" places filled in order: the texts that
// name a file or an amount for the operator.
#pragma once

#include "platform/StringTable.h"

#include <initializer_list>
#include <string>

// Each "%s" of the text in turn takes the next part; a part's own "%s"
// stays as it is. Places without a part stay as they are.
inline std::string FillText(std::string text, std::initializer_list<std::string> parts) {
    size_t from = 0;
    for (const std::string& part : parts) {
        const size_t at = text.find("%s", from);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, part);
        from = at + part.size();
    }
    return text;
}

inline std::string FillText(unsigned id, std::initializer_list<std::string> parts) {
    return FillText(platform::LoadStringText(id), parts);
}
