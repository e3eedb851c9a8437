// Checks a ".qnt" recording file byte by byte against the format: header,
// extension block, framed records with their sums, the closing index and
// its count. Written from the format description, not from the writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qntcheck {

// One framed record. offset is where its flags word starts, matching its index entry, and payload
// is a copy of its data.
struct Record {
    uint32_t offset, number, length, timeStamp;
    uint16_t width, height;
    uint8_t channel;
    bool videoLoss;
    std::string payload;
};

// ok is set only once every check passes; otherwise error names the first failed check and the
// fields read up to then stay filled.
struct Result {
    bool ok = false;
    std::string error;
    uint8_t kind = 0xFF;
    uint32_t headerCount = 0, firstTime = 0, lastTime = 0;
    uint8_t address[4]{};
    std::string user;
    uint16_t createdYear = 0;
    std::vector<Record> records;
};

// Little-endian reads with no bounds check, so callers must first check that p+1 (or p+3 for U32)
// lies inside b.
inline uint32_t U16(const std::string& b, size_t p) {
    return uint8_t(b[p]) | (uint8_t(b[p + 1]) << 8);
}
inline uint32_t U32(const std::string& b, size_t p) {
    return U16(b, p) | (U16(b, p + 2) << 16);
}

inline Result Check(const std::string& b) {
    Result r;
    auto fail = [&](const std::string& e) {
        r.error = e;
        return r;
    };
    // The header and extension block fill 90 bytes, so the records start at offset 90.
    if (b.size() < 90)
        return fail("shorter than the header");
    if (U16(b, 0) != 0x5A51 || U16(b, 2) != 88 || b.substr(4, 4) != "K32R")
        return fail("bad header start");
    for (int i = 8; i < 24; ++i)
        if (b[size_t(i)] != 0)
            return fail("bytes 8..23 not zero");
    r.createdYear = uint16_t(U16(b, 0x18));
    r.firstTime = U32(b, 0x28);
    r.lastTime = U32(b, 0x2C);
    r.headerCount = U32(b, 0x30);
    for (int i = 0; i < 4; ++i)
        r.address[i] = uint8_t(b[size_t(0x34 + i)]);
    if (U16(b, 0x38) != 23 || b[0x3A] != 0)
        return fail("bad fixed fields");
    r.kind = uint8_t(b[0x3B]);
    r.user = std::string(b.data() + 0x3C, 16);
    r.user = r.user.substr(0, r.user.find('\0'));
    if (U32(b, 0x4C) != 2 || U32(b, 0x50) != 0xFFFFFFFFu || U32(b, 0x54) != 0 || U16(b, 0x58) != 0xFFFF)
        return fail("bad extension block");
    size_t p = 90;
    // Records until the index: the index is count x 8 bytes + 4, with the count at the very end.
    if (b.size() < 94)
        return fail("no index count");
    // The count is the file's last four bytes. For 2 records the file ends in 16 index bytes and
    // then the count, so indexStart = size - 4 - 16.
    const uint32_t count = U32(b, b.size() - 4);
    if (count != r.headerCount)
        return fail("index count differs from the header count");
    const size_t indexStart = b.size() - 4 - size_t(count) * 8;
    // A count too large for the file makes the subtraction wrap to a huge value, which the upper
    // bound catches.
    if (indexStart < 90 || indexStart > b.size())
        return fail("index does not fit");
    while (p < indexStart) {
        // The shortest head has 23 fixed bytes, magic, terminator position and sum at 2 bytes
        // each, and a 2-byte terminator, so it ends at p+31.
        if (p + 31 > indexStart)
            return fail("record head runs into the index");
        Record rec{};
        rec.offset = uint32_t(p);
        const uint32_t flags = U32(b, p);
        rec.videoLoss = flags == 0xE00008FFu;
        if (flags != 0xE00000FFu && !rec.videoLoss)
            return fail("bad record flags");
        rec.number = U32(b, p + 4);
        rec.length = U32(b, p + 8);
        rec.width = uint16_t(U16(b, p + 12));
        rec.height = uint16_t(U16(b, p + 14));
        rec.timeStamp = U32(b, p + 16);
        rec.channel = uint8_t(b[p + 20]);
        if (b[p + 21] != 0 || b[p + 22] != 5)
            return fail("bad constant bytes");
        size_t q = p + 23;
        if (rec.videoLoss && b[q++] != 1)
            return fail("bad video-loss byte");
        if (U16(b, q) != 0x5A51)
            return fail("bad record magic");
        // The layout fixes this value: 23 + 2 + 2 + 2 = 29, or 30 with the video-loss byte. It is
        // then used as the offset of the terminator.
        const uint32_t termPos = U16(b, q + 2);
        if (termPos != (rec.videoLoss ? 30u : 29u))
            return fail("bad terminator position");
        // The sum covers each byte from the flags word through the terminator-position word and is
        // compared in its low 16 bits.
        unsigned sum = 0;
        for (size_t i = p; i < q + 4; ++i)
            sum += uint8_t(b[i]);
        if (U16(b, q + 4) != (sum & 0xFFFF))
            return fail("bad record sum at record " + std::to_string(rec.number));
        if (U16(b, p + termPos) != 0xFFFF)
            return fail("bad terminator");
        const size_t payload = p + termPos + 2;
        if (payload + rec.length > indexStart)
            return fail("payload runs into the index");
        rec.payload = b.substr(payload, rec.length);
        // Records must be numbered 1, 2, 3 and so on in file order.
        if (rec.number != r.records.size() + 1)
            return fail("records not numbered from 1");
        r.records.push_back(rec);
        p = payload + rec.length;
    }
    if (r.records.size() != count)
        return fail("record count differs from the index count");
    // Each index entry is the record's offset followed by a zero word.
    for (uint32_t i = 0; i < count; ++i) {
        if (U32(b, indexStart + 8 * i) != r.records[i].offset || U32(b, indexStart + 8 * i + 4) != 0)
            return fail("index entry " + std::to_string(i) + " wrong");
    }
    // An empty file skips this check, so its header times are not compared.
    if (count > 0 && (r.firstTime != r.records.front().timeStamp || r.lastTime != r.records.back().timeStamp))
        return fail("header times differ from the records");
    r.ok = true;
    return r;
}

} // namespace qntcheck
