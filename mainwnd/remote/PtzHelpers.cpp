#include "mainwnd/remote/PtzHelpers.h"

#include <algorithm>

#include "core/config/TextHelpers.h"
#include "mainwnd/remote/UserLevelTable.h"

namespace {

// Position just past key at or after from, or npos.
size_t FindKey(std::string_view text, std::string_view key, size_t from) {
    size_t p = text.find(key, from);
    return p == std::string_view::npos ? p : p + key.size();
}

// The decimal value one character past keyEnd (where the "=" stands) up to
// ";"; returns the position where the value ended.
size_t ReadValue(std::string_view text, size_t keyEnd, long& value) {
    size_t i = keyEnd + 1;
    value = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (value < 1000000)
            value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (negative)
        value = -value;
    size_t semi = text.find(';', i);
    return semi == std::string_view::npos ? text.size() : semi;
}

} // namespace

HotPoint_Struct ComputeHotPoint(const KeyRect& aim, const KeyRect& video, bool fullScreen, int x, int y) {
    HotPoint_Struct hp;
    const LONG margin = fullScreen ? 8 : 0;
    if (!(aim.left + margin < x && x < aim.right - margin && aim.top + margin < y && y < aim.bottom - margin))
        return hp;
    const LONG w = (aim.right - aim.left) / 16;
    const LONG h = (aim.bottom - aim.top) / 12;
    int c = 0;
    for (LONG b = aim.left + w; c <= 15 && b < x; b += w)
        ++c;
    int r = 0;
    for (LONG b = aim.top + h; r <= 11 && b < y; b += h)
        ++r;
    // The strip that the whole cells leave uncovered (right of the sixteenth
    // column, below the twelfth row) belongs to the last cell: sent as column
    // 16 it would wrap to column 0 and aim the camera at the far side.
    hp.fInside = true;
    hp.iColumn = std::min(c, 15);
    hp.iRow = std::min(r, 11);
    c = hp.iColumn;
    r = hp.iRow;
    hp.byCell = BYTE(((r & 0x0F) << 4) | (c & 0x0F));
    if (!fullScreen) {
        hp.wMarkX = WORD(x - video.left);
        hp.wMarkY = WORD(y - video.top);
    } else {
        const long aw = aim.right - aim.left, ah = aim.bottom - aim.top;
        hp.wMarkX = WORD(long(x - aim.left) * (video.right - video.left) / aw);
        hp.wMarkY = WORD(long(y - aim.top) * (video.bottom - video.top) / ah);
    }
    return hp;
}

int BuildHotPointBody(BYTE type, BYTE id, BYTE weight, BYTE cell, Rs485Body& body) {
    body.fill(0);
    if (type == 8) {
        const BYTE frame[] = {5, 0xD0, id, 0x52, cell, 0x00, 1, kRs485RepeatInterval};
        std::copy(std::begin(frame), std::end(frame), body.begin());
        return int(std::size(frame));
    }
    if (type == 11 || type == 18 || type == 25) {
        const BYTE sum = BYTE(0xD0 + id + weight + 0x52 + cell);
        const BYTE frame[] = {7, 0xD0, id, weight, 0x52, cell, 0x00, sum, 1, kRs485RepeatInterval};
        std::copy(std::begin(frame), std::end(frame), body.begin());
        return int(std::size(frame));
    }
    return 3; // L = 0: three zero bytes
}

std::vector<PtzSlave_Struct> ParsePtzResetReply(std::string_view reply) {
    std::vector<PtzSlave_Struct> slaves;
    size_t key = FindKey(reply, "SLAVENUM", 0);
    if (key == std::string_view::npos)
        return slaves;
    long n = 0;
    ReadValue(reply, key, n);
    size_t pos = 0; // the slaves are searched from the beginning of the reply
    PtzSlave_Struct slave;
    for (long i = 0; i < n && i < 30; ++i) {
        long v = 0;
        if ((key = FindKey(reply, "SID", pos)) != std::string_view::npos) {
            pos = ReadValue(reply, key, v);
            slave.byID = BYTE(v);
        }
        if ((key = FindKey(reply, "STYPE", pos)) != std::string_view::npos) {
            pos = ReadValue(reply, key, v);
            slave.byType = v == 1 ? 11 : BYTE(v);
        }
        if ((key = FindKey(reply, "SPROTOCOL", pos)) != std::string_view::npos) {
            pos = ReadValue(reply, key, v);
            if (v == 1 && slave.byType == 11)
                slave.byType = 18;
        }
        slaves.push_back(slave);
    }
    return slaves;
}

BYTE PtzMouseModeFor(BYTE type, bool k87rFamily, std::string_view fwVersion, DWORD featureMask) {
    if (type != 11 && type != 18)
        return 1;
    if (k87rFamily && CompareVersion("1035", fwVersion) != 2)
        return (featureMask & 0x2) ? 2 : 1;
    return 2;
}

BYTE UserLevelWeight(BYTE userLevelIndex) {
    return UserLevelRow(userLevelIndex).byValue1;
}
