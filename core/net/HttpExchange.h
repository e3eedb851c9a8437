// Pure pieces of the HTTP command exchange: the fixed request header and the
// reading of a reply header.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

constexpr size_t kHttpBufferSize = 4096;   // request buffer and reply-header buffer
constexpr size_t kHttpReceiveChunk = 1460; // at most this much per header receive
constexpr int kHttpHeaderReads = 30;       // at most this many header receives

// The request header of a command, ending with the blank line. With a body,
// the header carries "Content-Length".
std::string BuildCommandHeader(std::string_view url, bool withBody, DWORD bodyLength, std::string_view host);

// Position just past the blank line "\r\n\r\n", or none.
std::optional<size_t> FindHeaderEnd(std::string_view received);

// The status: the decimal number that is the status line's second word; none
// when there is no such number.
std::optional<DWORD> ParseHttpStatus(std::string_view header);

// The body length of a header: the number 16 characters after the start of
// "CONTENT-LENGTH" (any letter case) up to the next "\r\n"; 0 without such a
// line. None when the value is not a number that fits 32 bits.
std::optional<DWORD> ParseContentLength(std::string_view header);
