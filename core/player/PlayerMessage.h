// One message of the player channel and its wire form: a 20-byte header
// (u32 message, u32 wParam, u64 lParam, u32 data length, little-endian) and
// the data block. Encoding and decoding are pure functions over bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct PlayerMessage {
    uint32_t message = 0;
    uint32_t wParam = 0;
    uint64_t lParam = 0;
    std::vector<uint8_t> data;
};

constexpr size_t PLAYER_MESSAGE_HEADER_SIZE = 20;
// No message carries more than the largest data block.
constexpr uint32_t PLAYER_MESSAGE_MAX_DATA = 1024;

enum class PlayerDecode { Ok, NeedMore, Bad };

std::vector<uint8_t> EncodePlayerMessage(const PlayerMessage& message);
// Decodes the first message of bytes. Ok: *consumed is its length. NeedMore:
// the bytes end inside it. Bad: the header announces more data than any
// message carries, or a data block of the wrong size for its kind.
PlayerDecode DecodePlayerMessage(std::span<const uint8_t> bytes, PlayerMessage* message, size_t* consumed);

// A copy-data message of kind (COPYDATA_NEWFILE, COPYDATA_MUTEXNAME) holding
// text NUL-padded to the kind's size; false when the text does not fit (the
// last byte always stays NUL) or the kind is unknown.
bool MakeCopyDataMessage(uint32_t kind, const std::string& text, PlayerMessage* message);
// The text of a copy-data block: the bytes up to the first NUL.
std::string CopyDataText(const PlayerMessage& message);
