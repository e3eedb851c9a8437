/*
 * Converts an alarm address to its stored form and back by plain text search; the address itself
 * is not validated.
 */
#include "settings/network/MailAddressForm.h"

std::string FormatMailAddress(std::string_view text, int mode) {
    if (mode == 0) {
        const size_t at = text.find('@');
        if (at == std::string_view::npos || at == 0)
            return "<" + std::string(text) + ">";
        return std::string(text.substr(0, at)) + " <" + std::string(text) + ">";
    }
    if (mode == 1) {
        const size_t open = text.find('<');
        const size_t close = text.rfind('>');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            return std::string(text);
        return std::string(text.substr(open + 1, close - open - 1));
    }
    return std::string(text);
}
