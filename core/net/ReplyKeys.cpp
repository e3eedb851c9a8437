/*
 * Reads "key=value;" items from a reply as views into the caller's text, so the reply buffer must
 * outlive every result. ReplyText cuts the buffer at its first zero byte, or keeps all length
 * bytes when there is none.
 */
#include "core/net/ReplyKeys.h"

#include <climits>
#include <cstring>

std::string_view ReplyText(const void* data, size_t length) {
    const char* p = static_cast<const char*>(data);
    if (!p)
        return {};
    return std::string_view(p, strnlen(p, length));
}

std::optional<ReplyValue> FindReplyValue(std::string_view reply, std::string_view key, size_t from,
                                         size_t skip) {
    if (from > reply.size())
        return std::nullopt;
    size_t k = reply.find(key, from);
    if (k == std::string_view::npos)
        return std::nullopt;
    // Example: reply "a=1;bb=22;", key "bb" and skip 1 give start 7, value "22" and end 10. A
    // start past the end is clamped, which gives an empty value.
    size_t start = k + key.size() + skip;
    if (start > reply.size())
        start = reply.size();
    size_t semi = reply.find(';', start);
    size_t stop = semi == std::string_view::npos ? reply.size() : semi;
    if (stop - start > kMaxReplyValue)
        return std::nullopt;
    return ReplyValue{reply.substr(start, stop - start), semi == std::string_view::npos ? stop : semi + 1};
}

long ReplyNumber(std::string_view value) {
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    long long v = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        v = v * 10 + (value[i] - '0');
        // Clamped on each digit, so "-99999999999" gives -2147483647 rather than overflowing.
        if (v > INT_MAX)
            v = INT_MAX;
    }
    return long(negative ? -v : v);
}
