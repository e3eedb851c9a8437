// Searching device replies: key values, binary bytes, end markers.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <string_view>

// Copies the value that follows key in text, up to (not including)
// terminator, into out (capacity bytes, always zero-terminated when capacity
// is not 0). Returns the index of the terminator in text; -1 when the key is
// absent, no terminator follows it, or the value does not fit in out (out
// then holds as much as fits). An empty value (terminator right after the
// key) gives an empty out.
int CopyValueAfterKey(std::string_view text, char* out, size_t capacity, std::string_view key,
                      char terminator);

// Makes a reply that may hold binary bytes before "online-user-num"
// searchable as text: acts only when the text up to the first zero byte is
// shorter than 16 characters and length is more than 16; then every byte
// that is not the next expected character of the key becomes '0', until the
// whole key has been seen.
void PrepareOnlineUserReply(BYTE* reply, int length);

// Index of the first byte 0xFF, or length when there is none.
int FindEndMarker(const BYTE* bytes, int length);

// Index of the first occurrence of pattern in bytes, or 0 when there is none
// (or bytes are shorter than the pattern).
int FindStringInBuffer(const BYTE* bytes, const BYTE* pattern, int length, int patternLength);
