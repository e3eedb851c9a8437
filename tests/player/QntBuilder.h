// Builds ".qnt" recording bytes as the recorders lay them out, for tests.
#pragma once

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qnttest {

// These write little-endian 16- and 32-bit values, either over existing bytes at an offset or onto
// the end of the vector.
inline void PutU16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
    v[at] = uint8_t(x), v[at + 1] = uint8_t(x >> 8);
}
inline void PutU32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + size_t(i)] = uint8_t(x >> (8 * i));
}
inline void AppendU16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x)), v.push_back(uint8_t(x >> 8));
}
inline void AppendU32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}

// A small JPEG of one flat colour.
inline std::vector<uint8_t> Jpeg(QColor color, int width = 64, int height = 48) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encodes as JPEG at quality 90 into the in-memory buffer, and only the encoded bytes are
    // returned.
    image.save(&buffer, "JPG", 90);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// bytes holds the whole file built so far, and offsets holds the start of each added record, in
// order, for the closing index.
struct Builder {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> offsets;

    explicit Builder(uint8_t kind = 1, const std::string& user = "admin") {
        // The header is the first 0x5A bytes, zero-filled before the fields are set, so the first
        // record starts at 0x5A.
        bytes.assign(0x5A, 0);
        PutU16(bytes, 0, 0x5A51);
        PutU16(bytes, 2, 88);
        std::memcpy(bytes.data() + 4, "K32R", 4);
        const uint16_t created[8] = {2026, 12, 1, 14, 9, 30, 15, 0};
        for (int i = 0; i < 8; ++i)
            PutU16(bytes, 0x18 + size_t(2 * i), created[i]);
        const uint8_t ip[4] = {10, 1, 1, 2};
        std::memcpy(bytes.data() + 0x34, ip, 4);
        PutU16(bytes, 0x38, 23);
        bytes[0x3B] = kind;
        // At most 16 bytes of the user name are copied, and no terminator is added when the name
        // fills the field.
        std::memcpy(bytes.data() + 0x3C, user.data(), std::min<size_t>(16, user.size()));
        PutU32(bytes, 0x4C, 2);
        PutU32(bytes, 0x50, 0xFFFFFFFF);
        PutU16(bytes, 0x58, 0xFFFF);
    }

    // Appends one record; returns its offset.
    size_t Add(const std::vector<uint8_t>& payload, uint32_t timeValue, bool videoLoss = false,
               uint16_t width = 64, uint16_t height = 48) {
        // Each record is a head followed by the payload; the head is 31 bytes, or 32 when the
        // video-loss byte is added.
        const size_t at = bytes.size();
        offsets.push_back(uint32_t(at));
        std::vector<uint8_t> r;
        AppendU32(r, videoLoss ? 0xE00008FF : 0xE00000FF);
        // Record numbers start at 1, since they are taken from the count after the push.
        AppendU32(r, uint32_t(offsets.size()));
        AppendU32(r, uint32_t(payload.size()));
        AppendU16(r, width);
        AppendU16(r, height);
        AppendU32(r, timeValue);
        r.push_back(3);
        r.push_back(0);
        r.push_back(5);
        if (videoLoss)
            r.push_back(1);
        AppendU16(r, 0x5A51);
        // 29, or 30 with the extra byte, is the offset within the head where the closing 0xFFFF
        // word starts.
        AppendU16(r, videoLoss ? 30 : 29);
        // The 16-bit sum covers every head byte before it, including the payload length and time
        // value, so changing any of them needs the sum recomputed.
        uint32_t sum = 0;
        for (uint8_t b : r)
            sum += b;
        AppendU16(r, uint16_t(sum));
        AppendU16(r, 0xFFFF);
        r.insert(r.end(), payload.begin(), payload.end());
        bytes.insert(bytes.end(), r.begin(), r.end());
        // The first record's time value also goes into the header at 0x28.
        if (offsets.size() == 1)
            PutU32(bytes, 0x28, timeValue);
        return at;
    }

    // Writes the closing index and the header's count and last time value.
    void Close(uint32_t lastTime) {
        // The closing index is eight bytes per record, the offset then a zero word, followed by
        // the record count; the header gets the last time at 0x2C and the count at 0x30.
        for (uint32_t o : offsets) {
            AppendU32(bytes, o);
            AppendU32(bytes, 0);
        }
        AppendU32(bytes, uint32_t(offsets.size()));
        PutU32(bytes, 0x2C, lastTime);
        PutU32(bytes, 0x30, uint32_t(offsets.size()));
    }
};

// Widget tests need one application object for the whole program.
inline void EnsureApplication() {
    if (QCoreApplication::instance())
        return;
    // QApplication keeps references to argc and argv, so they must outlive it; the object is never
    // deleted and lives for the whole test program.
    static int argc = 1;
    static char name[] = "player_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

} // namespace qnttest
