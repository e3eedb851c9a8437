// Texts in configuration-section fields. A field is filled with zeros, then
// at most maxBytes bytes of the text go in, cut before a partial UTF-8
// character, so a field with room after the text stays zero-terminated.
// Reading takes the bytes up to the first zero or the end of the field.
// Header-only: the device simulator uses it as well.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// The length of text cut to at most maxBytes without splitting a UTF-8 character.
inline size_t Utf8CutLength(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text.size();
    size_t n = maxBytes;
    // A byte 10xxxxxx continues the character before it: back up to its start.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

inline void PutFieldText(char* field, size_t width, std::string_view text, size_t maxBytes) {
    std::memset(field, 0, width);
    const size_t n = Utf8CutLength(text, maxBytes < width ? maxBytes : width);
    if (n > 0) // an empty view may have no data at all
        std::memcpy(field, text.data(), n);
}

// Fills a whole char array, keeping room for the terminator.
template <size_t N> void PutFieldText(char (&field)[N], std::string_view text) {
    PutFieldText(field, N, text, N - 1);
}

inline std::string FieldText(const char* field, size_t width) {
    const void* end = std::memchr(field, 0, width);
    return std::string(field, end ? static_cast<const char*>(end) - field : width);
}

template <size_t N> std::string FieldText(const char (&field)[N]) {
    return FieldText(field, N);
}
