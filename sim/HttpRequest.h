// A device-side reading of the client's requests: the request line, header
// lines taken as they come (the client's stream and upload requests carry a
// malformed "Accept-Language" line), query parameters in order, and a raw
// body when "Content-Length" is present. Pure functions over bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

struct HttpRequest {
    std::string method;
    std::string target; // path and query as sent
    std::string path;
    std::vector<std::pair<std::string, std::string>> params; // in order, undecoded
    std::vector<std::string> headerLines;                    // every line after the request line
    std::optional<size_t> contentLength;
    std::vector<uint8_t> body;

    // First value of a parameter (names compared exactly).
    const std::string* Param(std::string_view name) const;
};

inline constexpr size_t kMaxRequestHead = 16384;

// Position just after the blank line that ends the head, or 0 when the bytes
// hold no complete head yet.
size_t FindHeadEnd(std::span<const uint8_t> bytes);

// Parses the head (request line and header lines, without the blank line).
// Returns nothing when the request line is not "<method> <target> <version>".
std::optional<HttpRequest> ParseRequestHead(std::string_view head);

// Splits "a=1&b=2" into pairs; a part without "=" gets an empty value.
std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view query);

} // namespace sim
