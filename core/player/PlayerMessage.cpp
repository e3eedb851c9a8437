/*
 * Turns PlayerMessage values into the channel's byte records and back. Encoding always succeeds.
 * Decoding checks the header against the data size allowed for each kind before it waits for the
 * body. Copy-data messages carry fixed-size, NUL-padded text: MakeCopyDataMessage builds them and
 * CopyDataText reads them.
 */
#include "core/player/PlayerMessage.h"

#include "core/player/PlayerProtocol.h"

#include <cstring>

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// 0 marks an unknown kind; both decoding and building refuse it.
uint32_t CopyDataSize(uint32_t kind) {
    switch (kind) {
    case COPYDATA_NEWFILE:
        return COPYDATA_NEWFILE_SIZE;
    case COPYDATA_MUTEXNAME:
        return COPYDATA_MUTEXNAME_SIZE;
    default:
        return 0;
    }
}

} // namespace

std::vector<uint8_t> EncodePlayerMessage(const PlayerMessage& message) {
    std::vector<uint8_t> out;
    out.reserve(PLAYER_MESSAGE_HEADER_SIZE + message.data.size());
    PutU32(out, message.message);
    PutU32(out, message.wParam);
    // The low half goes first, matching offsets 8 and 12, which DecodePlayerMessage reads.
    PutU32(out, uint32_t(message.lParam));
    PutU32(out, uint32_t(message.lParam >> 32));
    PutU32(out, uint32_t(message.data.size()));
    out.insert(out.end(), message.data.begin(), message.data.end());
    return out;
}

PlayerDecode DecodePlayerMessage(std::span<const uint8_t> bytes, PlayerMessage* message, size_t* consumed) {
    if (bytes.size() < PLAYER_MESSAGE_HEADER_SIZE)
        return PlayerDecode::NeedMore;
    const uint8_t* p = bytes.data();
    const uint32_t id = GetU32(p);
    const uint32_t length = GetU32(p + 16);
    // These size checks run before any wait for the body, so a bad length is rejected as soon as
    // the 20 header bytes arrive, instead of Receive waiting for data.
    if (length > PLAYER_MESSAGE_MAX_DATA)
        return PlayerDecode::Bad;
    if (id == WM_COPYDATA) {
        // A copy-data record must name a known kind in wParam and carry exactly that kind's size;
        // every other message must carry no data.
        const uint32_t expected = CopyDataSize(GetU32(p + 4));
        if (expected == 0 || length != expected)
            return PlayerDecode::Bad;
    } else if (length != 0) {
        return PlayerDecode::Bad;
    }
    // This subtraction cannot wrap, because the size was already checked to be at least the header
    // length.
    if (bytes.size() - PLAYER_MESSAGE_HEADER_SIZE < length)
        return PlayerDecode::NeedMore;
    message->message = id;
    message->wParam = GetU32(p + 4);
    message->lParam = uint64_t(GetU32(p + 8)) | uint64_t(GetU32(p + 12)) << 32;
    message->data.assign(p + PLAYER_MESSAGE_HEADER_SIZE, p + PLAYER_MESSAGE_HEADER_SIZE + length);
    *consumed = PLAYER_MESSAGE_HEADER_SIZE + length;
    return PlayerDecode::Ok;
}

bool MakeCopyDataMessage(uint32_t kind, const std::string& text, PlayerMessage* message) {
    const uint32_t size = CopyDataSize(kind);
    // A text as long as the block is refused, so at least one NUL byte ends the block. A text with
    // an embedded NUL is refused because CopyDataText would cut it short there.
    if (size == 0 || text.size() >= size || text.find('\0') != std::string::npos)
        return false;
    message->message = WM_COPYDATA;
    message->wParam = kind;
    message->lParam = 0;
    message->data.assign(size, 0);
    std::memcpy(message->data.data(), text.data(), text.size());
    return true;
}

std::string CopyDataText(const PlayerMessage& message) {
    const auto& d = message.data;
    size_t n = 0;
    // Stops at the first NUL or at the end of the block, whichever comes first.
    while (n < d.size() && d[n] != 0)
        ++n;
    return std::string(d.begin(), d.begin() + long(n));
}
