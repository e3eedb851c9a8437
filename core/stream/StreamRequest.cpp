#include "core/stream/StreamRequest.h"

namespace {
// Keeps a device-given text from changing the request's shape: only printable
// bytes other than blanks, "&" and "#" pass.
std::string RequestSafe(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c > 0x20 && c < 0x7F && c != '&' && c != '#')
            out += c;
    return out;
}
} // namespace

std::string BuildGetVideoRequest(const std::string& sessionId, const std::string& localAddress) {
    const std::string query = "Cookie=" + RequestSafe(sessionId);
    std::string request =
        "GET /Getvideo.cgi?" + query +
        " HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw/r/nAccept-Encoding: gzip, deflate\r\n"
        "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n";
    request += "Host: " + RequestSafe(localAddress) + "\r\nConnection: Keep-Alive\r\n\r\n";
    return request;
}
