/*
 * Builds the device's HTTP replies. The head has the status line, a fixed Server and text/plain
 * Content-Type, Content-Length and "Connection: close", and the body follows directly. The string
 * overload views the string's bytes and forwards to the span overload.
 */
#include "sim/HttpReply.h"

namespace sim {

// Unlisted codes get the reason "Status", so a status fault of 299 produces "HTTP/1.1 299 Status".
const char* StatusReason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 202:
        return "Accepted";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Lets a caller announce a length that differs from the bytes it then sends.
std::string FormatReplyHead(int status, size_t contentLength) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + StatusReason(status) + "\r\n";
    head += "Server: Quennet-DevSim\r\n";
    head += "Content-Type: text/plain\r\n";
    head += "Content-Length: " + std::to_string(contentLength) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

// Here Content-Length always equals the body size.
std::vector<uint8_t> FormatReply(int status, std::span<const uint8_t> body) {
    const std::string head = FormatReplyHead(status, body.size());
    std::vector<uint8_t> out(head.begin(), head.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> FormatReply(int status, const std::string& body) {
    return FormatReply(status,
                       std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

} // namespace sim
