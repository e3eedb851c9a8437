// The device's event log as "/Getlog.cgi" sends it: 32-byte entries, back to
// back, little-endian; and the texts the two log dialogs show for them (the
// DVR firmware and the server firmware number their events differently).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

constexpr size_t kServerLogRecordSize = 32;
constexpr size_t kServerLogBufferSize = 65536; // the page's log buffer
constexpr int kServerLogMaxEntries = int(kServerLogBufferSize / kServerLogRecordSize); // 2048
constexpr DWORD kServerLogHiddenEvent = 0xFFFF; // an entry that is never listed

struct SERVER_LOG_RECORD {
    DWORD event_id; // one bit per event kind
    BYTE bYear;     // two digits
    BYTE bMonth;
    BYTE bDay;
    BYTE bHour;
    BYTE bMinute;
    BYTE bSecond;
    BYTE bAlarmInput;    // DVR: channel (0 none); servers: alarm input bits, bit 0 = input 1
    char szUserName[16]; // remote login or logout; not always terminated
    BYTE bDDNSResult;    // DVR, DDNS entries: non-zero = the update succeeded
    BYTE byReserved[4];
};
static_assert(sizeof(SERVER_LOG_RECORD) == kServerLogRecordSize);

// Entry i of a buffer holding at least i + 1 entries.
SERVER_LOG_RECORD ServerLogRecordAt(const BYTE* buffer, int index);
// The user name up to its NUL or the end of its 16 bytes.
std::string ServerLogUserName(const SERVER_LOG_RECORD& record);

// The value of "COUNT" in a count reply (from the second character behind the
// key up to the next ";"); 0 without the key or without a ";" behind it.
long ParseServerLogCount(std::string_view reply);

enum class ServerLogFamily { Dvr, Server };

// One event kind of a dialog: its bit, and its check box (0 when none: the
// kind is always listed) with the box's label.
struct ServerLogEventKind {
    DWORD dwEventBit;
    int iCheckBoxId;
    const char* lpszLabel;
    bool fHidden; // the box is hidden; its kind stays listed
};

// The dialog's kinds with a check box, in the order the boxes are laid out.
const ServerLogEventKind* ServerLogCheckBoxes(ServerLogFamily family, size_t& count);
DWORD ServerLogInitialMask(ServerLogFamily family);

// Listed when a bit of the entry is in the mask and the entry is not 0xFFFF.
bool IsServerLogEntryShown(const SERVER_LOG_RECORD& record, DWORD dwEventMask);
// The EVENT, TIME and CH texts of a row.
std::string ServerLogEventText(ServerLogFamily family, const SERVER_LOG_RECORD& record);
std::string ServerLogTimeText(ServerLogFamily family, const SERVER_LOG_RECORD& record);
std::string ServerLogChannelText(const SERVER_LOG_RECORD& record);
