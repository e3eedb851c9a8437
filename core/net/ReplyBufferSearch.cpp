/*
 * Helpers for raw device replies: copying the value that follows a key, rewriting binary bytes
 * ahead of the "online-user-num" key so the reply reads as text, and finding a 0xFF end marker or
 * a byte pattern. Each one stays within the buffer and length it is given and keeps no state.
 */
#include "core/net/ReplyBufferSearch.h"

#include <cstring>

int CopyValueAfterKey(std::string_view text, char* out, size_t capacity, std::string_view key,
                      char terminator) {
    // Clearing out first means that every later -1 return leaves either an empty string or a
    // partial value, never stale text.
    if (out != nullptr && capacity > 0)
        out[0] = '\0';
    const size_t at = text.find(key);
    if (at == std::string_view::npos)
        return -1;
    const size_t start = at + key.size();
    const size_t end = text.find(terminator, start);
    const size_t valueEnd = end == std::string_view::npos ? text.size() : end;
    const size_t valueLength = valueEnd - start;
    if (out == nullptr || capacity == 0)
        return -1;
    // Example: with text "a=12;b", key "a=" and terminator ';', start is 2 and end is 4; capacity
    // 8 copies "12" and returns 4, while capacity 2 copies "1" and returns -1.
    const size_t copied = valueLength < capacity ? valueLength : capacity - 1;
    std::memcpy(out, text.data() + start, copied);
    out[copied] = '\0';
    if (end == std::string_view::npos || copied < valueLength)
        return -1;
    return static_cast<int>(end);
}

void PrepareOnlineUserReply(BYTE* reply, int length) {
    static constexpr char kKey[] = "online-user-num";
    constexpr int kKeyLength = static_cast<int>(sizeof(kKey) - 1);
    if (reply == nullptr || length <= 16)
        return;
    const void* zero = std::memchr(reply, 0, static_cast<size_t>(length));
    const int textLength =
        zero == nullptr ? length : static_cast<int>(static_cast<const BYTE*>(zero) - reply);
    if (textLength >= 16)
        return;
    int seen = 0;
    // A byte that equals the next expected key character is kept and advances the match; any other
    // byte becomes '0'. For example, "\0\0online-user-num=5" becomes "00online-user-num=5"; the
    // loop stops after the final 'm', so "=5" is left unchanged.
    for (int i = 0; i < length && seen < kKeyLength; ++i) {
        if (reply[i] == static_cast<BYTE>(kKey[seen]))
            ++seen;
        else
            reply[i] = '0';
    }
}

int FindEndMarker(const BYTE* bytes, int length) {
    for (int i = 0; i < length; ++i) {
        if (bytes[i] == 0xFF)
            return i;
    }
    return length;
}

int FindStringInBuffer(const BYTE* bytes, const BYTE* pattern, int length, int patternLength) {
    if (bytes == nullptr || pattern == nullptr || patternLength < 0 || length < patternLength)
        return 0;
    for (int i = 0; i <= length - patternLength; ++i) {
        if (std::memcmp(bytes + i, pattern, static_cast<size_t>(patternLength)) == 0)
            return i;
    }
    return 0;
}
