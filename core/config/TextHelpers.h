// Text filters and converters shared by the windows and threads: firmware
// version comparison, digit filter, dotted/hex/MAC texts to bytes, two-digit
// numbers, folder of a path, address type and two-state captions.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

// Firmware versions are four characters: -1 when either text is not exactly
// four long, 0 when equal, 1 when a is older than b, 2 when a is newer.
int CompareVersion(std::string_view a, std::string_view b);

// Mode 0 keeps digits and a leading "-", mode 1 digits only, any other mode
// nothing. FALSE (text unchanged) when the text has 256 characters or more.
BOOL FilterDigits(std::string& text, BYTE bMode);

// Clears nSize bytes, then stores the decimal value (as a byte) of each token
// between delimiters, at most nSize. FALSE when the text holds no token.
BOOL SplitStringToBytes(std::string_view text, BYTE* lpBuffer, size_t nSize, std::string_view delimiters);

// Removes every separator, then turns each pair of characters into a byte
// (high four bits first), at most nSize bytes. TRUE.
BOOL HexStringToBytes(std::string_view text, BYTE* lpBuffer, size_t nSize, char separator);

// Twelve hexadecimal digits into six bytes. FALSE when the buffer is missing,
// the text is not 12 long or holds a character that is not a hex digit (the
// bytes then stay zero).
BOOL MACStringToBytes(std::string_view text, BYTE* lpBuffer6);

// The last two decimal digits of a value: 2006 gives "06", 7 gives "07".
std::string FormatTwoDigits(int32_t value);

// The path up to its last "/" (not included); empty without one. TRUE.
BOOL GetFolderOfPath(std::string_view path, std::string& result);

// Address types of a server text.
constexpr int ADDRESS_TYPE_HOST_NAME = 1;
constexpr int ADDRESS_TYPE_DOTTED = 2;
// 2 when every character is a digit or ".", also for an empty text; else 1.
int GetAddressType(std::string_view server);

// Splits a two-state string-table text ("RECORD$RECORDING") at its first "$"
// into two texts of at most 49 characters each. A text without "$" gives the
// whole text (cut to 49) and an empty second text. TRUE.
constexpr size_t STRING_PAIR_SIZE = 50;
BOOL LoadStringPair(UINT nID, char (&first)[STRING_PAIR_SIZE], char (&second)[STRING_PAIR_SIZE]);
BOOL LoadStringPair(UINT nID, std::string& first, std::string& second);
