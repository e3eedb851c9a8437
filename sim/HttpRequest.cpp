/*
 * Reads client requests. FindHeadEnd locates the blank line in raw bytes, and ParseRequestHead
 * splits the request line, path, query and header lines. Of the headers only Content-Length is
 * interpreted, and the body is not filled in here.
 */
#include "sim/HttpRequest.h"

#include <cctype>
#include <charconv>

namespace sim {

namespace {

// Also drops a trailing '\r', so a line cut without its "\r\n" trims the same way.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// ASCII case-insensitive comparison, used for header names.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

// Linear scan; when a name repeats, only its first value is returned.
const std::string* HttpRequest::Param(std::string_view name) const {
    for (const auto& p : params) {
        if (p.first == name)
            return &p.second;
    }
    return nullptr;
}

// Returns the index after the "\r\n\r\n". "GET / HTTP/1.0\r\n\r\n" gives 18. A complete head
// always ends at 4 or later, so 0 can mean "not yet".
size_t FindHeadEnd(std::span<const uint8_t> bytes) {
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (bytes[i] == '\r' && bytes[i + 1] == '\n' && bytes[i + 2] == '\r' && bytes[i + 3] == '\n')
            return i + 4;
    }
    return 0;
}

// Empty parts from "&&" or a trailing '&' are skipped, so "a=1&&b" gives (a,"1") and (b,""). Only
// the first '=' splits, so "x=a=b" gives (x,"a=b").
std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> out;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        if (!part.empty()) {
            const size_t eq = part.find('=');
            if (eq == std::string_view::npos)
                out.emplace_back(std::string(part), std::string());
            else
                out.emplace_back(std::string(part.substr(0, eq)), std::string(part.substr(eq + 1)));
        }
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return out;
}

// Method and target must be non-empty. Everything after the second blank, extra blanks included,
// is trimmed and must start with "HTTP/".
std::optional<HttpRequest> ParseRequestHead(std::string_view head) {
    HttpRequest req;
    size_t lineEnd = head.find("\r\n");
    std::string_view requestLine = head.substr(0, lineEnd);
    // Request line: method, target, version separated by single blanks.
    const size_t sp1 = requestLine.find(' ');
    if (sp1 == std::string_view::npos || sp1 == 0)
        return std::nullopt;
    const size_t sp2 = requestLine.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || sp2 == sp1 + 1)
        return std::nullopt;
    const std::string_view version = Trim(requestLine.substr(sp2 + 1));
    if (version.substr(0, 5) != "HTTP/")
        return std::nullopt;
    req.method = std::string(requestLine.substr(0, sp1));
    req.target = std::string(requestLine.substr(sp1 + 1, sp2 - sp1 - 1));
    const size_t q = req.target.find('?');
    req.path = req.target.substr(0, q);
    if (q != std::string::npos)
        req.params = ParseQuery(std::string_view(req.target).substr(q + 1));

    // Stops at the first empty line or at the end of the text. Each line is kept before it is
    // checked, so lines without a colon still appear in headerLines.
    while (lineEnd != std::string_view::npos) {
        const size_t start = lineEnd + 2;
        if (start >= head.size())
            break;
        lineEnd = head.find("\r\n", start);
        std::string_view line =
            head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start);
        if (line.empty())
            break;
        req.headerLines.emplace_back(line);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue; // kept as it came; a malformed line is not an error
        // A later valid Content-Length replaces an earlier one. An unparsable value leaves the
        // earlier one in place.
        if (EqualsNoCase(Trim(line.substr(0, colon)), "Content-Length")) {
            const std::string_view v = Trim(line.substr(colon + 1));
            size_t n = 0;
            // Into an unsigned size_t, so a sign or inner blank makes the value invalid.
            const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            if (r.ec == std::errc() && r.ptr == v.data() + v.size())
                req.contentLength = n;
        }
    }
    return req;
}

} // namespace sim
