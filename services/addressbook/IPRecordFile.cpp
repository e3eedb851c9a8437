/*
 * Converts the address book between raw bytes and entries, and reads and writes the file. Parsing
 * walks 400-byte records, checks the three marker words and copies each text field up to its first
 * zero. Building zero-fills the buffer first, so every field cut to 127 bytes keeps a terminating
 * zero. Entries hold the field bytes as they are; DecodeRecordText and EncodeRecordText convert
 * between them and the screen, so a non-UTF-8 field keeps its bytes unless it is edited.
 */
#include "services/addressbook/IPRecordFile.h"

#include <QFile>
#include <QSaveFile>

#include <cstdint>
#include <cstring>

namespace {

// Record layout: marker at 0..3, user 4..131, address marker 132..135, address 136..263, comment
// marker 264..267, comment 268..395, port 396..397. Bytes 398 and 399 are never read, and they are
// written as zero.
constexpr size_t kUserOffset = 4;
constexpr size_t kIpCheckOffset = 132;
constexpr size_t kIpOffset = 136;
constexpr size_t kCommentCheckOffset = 264;
constexpr size_t kCommentOffset = 268;
constexpr size_t kPortOffset = 396;

DWORD GetLe32(const BYTE* p) {
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

void PutLe32(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; ++i)
        p[i] = BYTE(v >> (8 * i));
}

// Without a zero inside the 128 bytes, the whole field is taken, so a field read back can be 128
// bytes long.
std::string FieldText(const BYTE* p) {
    const void* zero = std::memchr(p, 0, IP_RECORD_TEXT_SIZE);
    const size_t n = zero ? size_t(static_cast<const BYTE*>(zero) - p) : IP_RECORD_TEXT_SIZE;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Copies at most 127 bytes and writes no terminator: it relies on the record buffer being
// zero-filled, so the byte after the copied text is already zero.
void PutField(BYTE* p, const std::string& text) {
    const std::string cut = CutText(text, IP_RECORD_TEXT_SIZE - 1);
    std::memcpy(p, cut.data(), cut.size());
}

// Well-formed UTF-8: no stray continuation byte, no cut or over-long
// sequence, nothing above U+10FFFF, no surrogate.
bool IsUtf8(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        size_t len = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Smallest code point for each length, indexed by len. The 2-byte C0 80 decodes to 0,
        // below 0x80, and is refused as over-long. ED A0 80 decodes to 0xD800 and is refused as a
        // surrogate.
        static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

} // namespace

std::optional<std::vector<IP_RECORD_ENTRY>> ParseAddressBook(std::span<const BYTE> bytes) {
    std::vector<IP_RECORD_ENTRY> entries;
    // An input shorter than 400 bytes gives an empty list, not nothing. With 850 bytes, the
    // records at 0 and 400 are read and the last 50 bytes are ignored. One wrong marker in any
    // record rejects the whole book.
    for (size_t at = 0; at + IP_RECORD_SIZE <= bytes.size(); at += IP_RECORD_SIZE) {
        const BYTE* r = bytes.data() + at;
        if (GetLe32(r) != IP_RECORD_CHECK_USER || GetLe32(r + kIpCheckOffset) != IP_RECORD_CHECK_IP ||
            GetLe32(r + kCommentCheckOffset) != IP_RECORD_CHECK_COMMENT)
            return std::nullopt;
        IP_RECORD_ENTRY e;
        e.szUserName = FieldText(r + kUserOffset);
        e.szIPAddress = FieldText(r + kIpOffset);
        e.szComment = FieldText(r + kCommentOffset);
        e.wPort = WORD(r[kPortOffset] | r[kPortOffset + 1] << 8);
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<BYTE> BuildAddressBook(const std::vector<IP_RECORD_ENTRY>& entries) {
    std::vector<BYTE> bytes(entries.size() * IP_RECORD_SIZE, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        BYTE* r = bytes.data() + i * IP_RECORD_SIZE;
        PutLe32(r, IP_RECORD_CHECK_USER);
        PutField(r + kUserOffset, entries[i].szUserName);
        PutLe32(r + kIpCheckOffset, IP_RECORD_CHECK_IP);
        PutField(r + kIpOffset, entries[i].szIPAddress);
        PutLe32(r + kCommentCheckOffset, IP_RECORD_CHECK_COMMENT);
        PutField(r + kCommentOffset, entries[i].szComment);
        r[kPortOffset] = BYTE(entries[i].wPort & 0xFF);
        r[kPortOffset + 1] = BYTE(entries[i].wPort >> 8);
    }
    return bytes;
}

std::string CutText(const std::string& text, size_t max) {
    if (text.size() <= max)
        return text;
    if (!IsUtf8(text))
        return text.substr(0, max);
    // Example: max 127 and a 3-byte character at 126..128. text[127] is a continuation byte, so n
    // drops to 126 and 126 bytes are kept.
    size_t n = max;
    // Back off over continuation bytes (10xxxxxx) to the start of a character.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

QString DecodeRecordText(const std::string& bytes) {
    if (IsUtf8(bytes))
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

std::string EncodeRecordText(const QString& shown, const std::string& original) {
    // The decoded original is compared rather than the bytes, so a Latin-1-shown field that the
    // user left alone is written back byte for byte instead of as its UTF-8.
    if (DecodeRecordText(original) == shown)
        return original;
    return shown.toStdString();
}

AddressBookRead ReadAddressBookFile(const QString& path, std::vector<IP_RECORD_ENTRY>& entries) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) // creates an empty book when there is none
        return AddressBookRead::CannotOpen;
    const QByteArray data = file.readAll();
    // A read error is reported like a failed open; entries is assigned only on Ok.
    if (file.error() != QFileDevice::NoError)
        return AddressBookRead::CannotOpen;
    auto parsed = ParseAddressBook(
        std::span<const BYTE>(reinterpret_cast<const BYTE*>(data.data()), size_t(data.size())));
    if (!parsed)
        return AddressBookRead::Damaged;
    entries = std::move(*parsed);
    return AddressBookRead::Ok;
}

bool WriteAddressBookFile(const QString& path, const std::vector<IP_RECORD_ENTRY>& entries) {
    const std::vector<BYTE> bytes = BuildAddressBook(entries);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The bytes sit in the file's buffer until the flush: a disk that fills
    // up shows only there, and the temporary file must not replace the book.
    if (file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) !=
            qint64(bytes.size()) ||
        !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
