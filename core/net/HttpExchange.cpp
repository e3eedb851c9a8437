/*
 * Builds the fixed request header of a device command and reads the reply header: where it ends,
 * its status and its body length. The functions keep no state. The sender calls FindHeaderEnd on
 * its growing receive buffer and parses only the text up to that point.
 */
#include "core/net/HttpExchange.h"

#include <algorithm>
#include <cctype>

namespace {
std::string UpperCopy(std::string_view text) {
    std::string up(text);
    for (char& c : up)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return up;
}

// Takes 1 to 10 decimal digits with no sign or spaces. The 64-bit sum cannot overflow at ten
// digits, and values above 4294967295 are refused.
std::optional<DWORD> ParseDecimal(std::string_view text) {
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > 0xFFFFFFFFull)
        return std::nullopt;
    return DWORD(v);
}
} // namespace

std::string BuildCommandHeader(std::string_view url, bool withBody, DWORD bodyLength, std::string_view host) {
    std::string h;
    h.reserve(400 + url.size());
    h += "GET ";
    h.append(url);
    h += " HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw\r\n";
    if (withBody) {
        h += "Content-Length: ";
        h += std::to_string(bodyLength);
        h += "\r\n";
    }
    h += "Accept-Encoding: gzip, deflate\r\n"
         "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n";
    h += "Host: ";
    h.append(host);
    h += "\r\nConnection: Keep-Alive\r\n\r\n";
    return h;
}

std::optional<size_t> FindHeaderEnd(std::string_view received) {
    size_t p = received.find("\r\n\r\n");
    if (p == std::string_view::npos)
        return std::nullopt;
    return p + 4;
}

std::optional<DWORD> ParseHttpStatus(std::string_view header) {
    size_t first = header.find(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    size_t second = header.find(' ', first + 1);
    size_t lineEnd = header.find("\r\n");
    // The status word ends at the next space, or at the line end on a line such as "HTTP/1.1
    // 200\r\n" with no reason text. Example: "HTTP/1.1 404 Not Found" gives 404.
    if (second == std::string_view::npos || (lineEnd != std::string_view::npos && second > lineEnd))
        second = lineEnd;
    if (second == std::string_view::npos)
        return std::nullopt;
    return ParseDecimal(header.substr(first + 1, second - first - 1));
}

std::optional<DWORD> ParseContentLength(std::string_view header) {
    const std::string up = UpperCopy(header);
    size_t p = up.find("CONTENT-LENGTH");
    if (p == std::string::npos)
        return DWORD(0);
    // The 16 skips "CONTENT-LENGTH" (14 characters), a colon and one space. A value written as
    // "Content-Length:5" therefore reads as empty text and gives no result.
    size_t start = p + 16;
    if (start > up.size())
        return std::nullopt;
    size_t end = up.find("\r\n", start);
    if (end == std::string::npos)
        return std::nullopt;
    return ParseDecimal(std::string_view(up).substr(start, end - start));
}
