// The device's reply: status line, "Content-Length: n" (one blank after the
// colon, as the client expects) and the body.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sim {

const char* StatusReason(int status);

// Head only (status line and headers up to and including the blank line),
// announcing contentLength bytes.
std::string FormatReplyHead(int status, size_t contentLength);

std::vector<uint8_t> FormatReply(int status, std::span<const uint8_t> body);
std::vector<uint8_t> FormatReply(int status, const std::string& body);

} // namespace sim
