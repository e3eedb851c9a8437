/*
 * Builds the texts of the online user list from the ONLINE section's raw bytes. It walks five
 * fixed 24-byte entries and skips those whose first byte is zero. Each remaining entry is decoded
 * by offset: a name of up to 16 bytes, four address bytes at 0x10, then a level, a channel, a
 * resolution code and a quality code. The resolution text depends on the model kind and on whether
 * the connection is PAL. The channel cell is filled only when the caller asks for it.
 */
#include "settings/system/OnlineUserRows.h"

#include <cstdio>
#include <cstring>

#include "platform/StringTable.h"
#include "settings/system/AccountCodes.h"

namespace {

constexpr size_t kEntrySize = 24;
constexpr int kEntries = 5;

// An unknown level shows nothing here, where the account list shows it as the lowest.
std::string LevelText(int level) {
    // Only 0, 10, 20 and 30 are looked up; e.g. 15 gives an empty cell.
    if (level != 0 && level != 10 && level != 20 && level != 30)
        return {};
    return LevelListText(level);
}

// Code 0..2 picks the row and PAL picks the second column; e.g. code 1 for DvrOrOther with PAL
// gives "320*276". Camera ignores PAL, and codes outside 0..2 give nothing.
std::string ResolutionText(int code, OnlineModelKind kind, bool pal) {
    static const char* const server[3][2] = {
        {"704*480", "704*576"}, {"352*240", "352*288"}, {"176*120", "176*144"}};
    static const char* const camera[3] = {"640*480", "320*240", "160*120"};
    static const char* const dvr[3][2] = {
        {"640*456", "640*552"}, {"320*228", "320*276"}, {"160*114", "160*138"}};
    if (code < 0 || code > 2)
        return {};
    switch (kind) {
    case OnlineModelKind::ServerOrSmall:
        return server[code][pal ? 1 : 0];
    case OnlineModelKind::Camera:
        return camera[code];
    case OnlineModelKind::DvrOrOther:
        break;
    }
    // DvrOrOther, and any value outside the enum, uses the DVR table.
    return dvr[code][pal ? 1 : 0];
}

// Codes 0..2 map to three string-table entries; any other code gives an empty cell.
std::string QualityText(int code) {
    switch (code) {
    case 0:
        return platform::LoadStringText(2107);
    case 1:
        return platform::LoadStringText(2108);
    case 2:
        return platform::LoadStringText(2109);
    default:
        return {};
    }
}

} // namespace

std::vector<OnlineUserRow> OnlineUserRows(const SYSCFG_ONLINE& online, OnlineModelKind kind,
                                          bool palConnection, bool withChannel) {
    std::vector<OnlineUserRow> rows;
    // Guarantees that the five entries fit in the section, so the reads below stay inside it.
    static_assert(sizeof online.bytes >= kEntrySize * kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const uint8_t* e = online.bytes + i * kEntrySize;
        if (e[0] == 0)
            continue;
        OnlineUserRow row;
        // The search is bounded to 16 bytes, so a name that fills all 16 without a NUL is taken
        // whole.
        const void* end = std::memchr(e, 0, 16);
        row.cells[0].assign(reinterpret_cast<const char*>(e),
                            end ? static_cast<const uint8_t*>(end) - e : 16);
        // The address has its first octet in the lowest byte.
        char address[20];
        std::snprintf(address, sizeof address, "%d.%d.%d.%d", e[0x10], e[0x11], e[0x12], e[0x13]);
        row.cells[1] = address;
        row.cells[2] = LevelText(e[0x14]);
        row.cells[3] = ResolutionText(e[0x16], kind, palConnection);
        row.cells[4] = QualityText(e[0x17]);
        if (withChannel) {
            // Channel 0 shows "DVR"; e.g. 3 prints as " 3". Without withChannel the sixth cell
            // stays empty.
            if (e[0x15] != 0) {
                char ch[8];
                std::snprintf(ch, sizeof ch, "%2d", e[0x15]);
                row.cells[5] = ch;
            } else {
                row.cells[5] = "DVR";
            }
        }
        rows.push_back(row);
    }
    return rows;
}
