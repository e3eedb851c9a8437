#include "settings/record/KeyValueReply.h"

namespace {

bool IsKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Position of the value of the first whole occurrence of key, or npos.
size_t FindValueStart(std::string_view reply, std::string_view key) {
    if (key.empty())
        return std::string_view::npos;
    for (size_t at = reply.find(key); at != std::string_view::npos; at = reply.find(key, at + 1)) {
        const size_t after = at + key.size();
        if (at > 0 && IsKeyChar(reply[at - 1]))
            continue; // the tail of a longer key
        if (after < reply.size() && reply[after] == '=')
            return after + 1;
        // else the head of a longer key, or a key without "="
    }
    return std::string_view::npos;
}

// The value text at start: up to the next ";" or the end of the reply.
std::string_view ValueAt(std::string_view reply, size_t start) {
    const size_t semi = reply.find(';', start);
    return reply.substr(start, (semi == std::string_view::npos ? reply.size() : semi) - start);
}

} // namespace

std::optional<std::string_view> FindItemValue(std::string_view reply, std::string_view key) {
    const size_t start = FindValueStart(reply, key);
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::string_view v = ValueAt(reply, start);
    if (v.size() > kMaxItemValue)
        return std::nullopt;
    return v;
}

ItemStatus ReadItemNumber(std::string_view reply, std::string_view key, long lo, long hi, long* value) {
    const size_t start = FindValueStart(reply, key);
    if (start == std::string_view::npos)
        return ItemStatus::Missing;
    std::string_view v = ValueAt(reply, start);
    if (v.size() > kMaxItemValue)
        return ItemStatus::Malformed;
    while (!v.empty() && IsBlank(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && IsBlank(v.back()))
        v.remove_suffix(1);
    bool negative = false;
    if (!v.empty() && v.front() == '-') {
        negative = true;
        v.remove_prefix(1);
    }
    if (v.empty() || v.size() > 9)
        return ItemStatus::Malformed;
    long n = 0;
    for (char c : v) {
        if (c < '0' || c > '9')
            return ItemStatus::Malformed;
        n = n * 10 + (c - '0');
    }
    if (negative)
        n = -n;
    if (n < lo || n > hi)
        return ItemStatus::Malformed;
    *value = n;
    return ItemStatus::Ok;
}
