// "IPRecord.dat", the address book file: a sequence of 400-byte records with
// no header, one a device (user name, address, comment, web port), each text
// field 128 bytes holding at most 127 bytes and a zero, guarded by three
// marker words. Parsing and building are pure functions over bytes; the file
// is read whole and rewritten through a temporary file and a rename.
#pragma once

#include "platform/WinTypes.h"

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr size_t IP_RECORD_SIZE = 400;
constexpr size_t IP_RECORD_TEXT_SIZE = 128;
constexpr DWORD IP_RECORD_CHECK_USER = 0x12121212;
constexpr DWORD IP_RECORD_CHECK_IP = 0x4C4C4C4C;
constexpr DWORD IP_RECORD_CHECK_COMMENT = 0x8A8A8A8A;

// One record's texts as the file holds them (bytes up to the first zero) and
// its port.
struct IP_RECORD_ENTRY {
    std::string szUserName;
    std::string szIPAddress;
    std::string szComment;
    WORD wPort = 0;
};

// Every whole record in order (a trailing partial record is ignored);
// nothing when any record has a wrong marker.
std::optional<std::vector<IP_RECORD_ENTRY>> ParseAddressBook(std::span<const BYTE> bytes);
// Zero-filled records with the markers; each text cut to 127 bytes, on a
// whole character when the text is UTF-8.
std::vector<BYTE> BuildAddressBook(const std::vector<IP_RECORD_ENTRY>& entries);
// The first bytes of text that fit in max bytes without splitting a UTF-8
// character (a text that is not UTF-8 is cut at max).
std::string CutText(const std::string& text, size_t max);

// A file text for the screen: UTF-8 as it is, any other bytes one character
// a byte, so that nothing is lost.
QString DecodeRecordText(const std::string& bytes);
// The bytes for a shown text: the file's own bytes while the text is
// unchanged, else its UTF-8.
std::string EncodeRecordText(const QString& shown, const std::string& original);

enum class AddressBookRead { Ok, CannotOpen, Damaged };
// Reads the file, creating an empty one when there is none.
AddressBookRead ReadAddressBookFile(const QString& path, std::vector<IP_RECORD_ENTRY>& entries);
// Rewrites the file whole through a temporary file; false when that fails
// (the old file is then unchanged).
bool WriteAddressBookFile(const QString& path, const std::vector<IP_RECORD_ENTRY>& entries);
