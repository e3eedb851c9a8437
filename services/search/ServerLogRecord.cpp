/*
 * Decodes the device's fixed-size log entries field by field and reads the entry count from the
 * count reply. For both the DVR and server families it also supplies the filter boxes, the initial
 * mask and the text of each column. Event texts are looked up by the exact event id, while
 * visibility tests the id against a bit mask, so an entry can be shown yet have no text of its
 * own.
 */
#include "services/search/ServerLogRecord.h"

#include <cstdio>
#include <cstring>

#include "core/net/ReplyKeys.h"

namespace {

// Entries handed out by ServerLogCheckBoxes for the DVR family; each pairs an event bit with a
// number, a label and a flag.
constexpr ServerLogEventKind kDvrBoxes[] = {
    {0x1, 1442, "POWER ON", false},        {0x2, 1443, "VIDEO LOSS", false},
    {0x100, 1444, "REMOTE LOGIN", false},  {0x4, 1445, "HDD FULL", false},
    {0x20, 1446, "KEY LOCK", false},       {0x40, 1447, "KEY UNLOCK", false},
    {0x80, 1448, "RESET DEFAULT", false},  {0x8, 1449, "EMAIL FAILED", false},
    {0x10, 1450, "FTP FAILED", false},     {0x200, 1451, "HDD ERROR", false},
    {0x400, 1452, "HDD DMA ERROR", false}, {0x4000, 1453, "DDNS", false},
    {0x8000, 1454, "PPPOE", false},        {0x10000, 1455, "DHCP", false},
};

// The server family's entries; only the two success events here set the last field to true.
constexpr ServerLogEventKind kServerBoxes[] = {
    {0x1, 1442, "POWER ON", false},
    {0x10, 1444, "REMOTE LOGIN", false},
    {0x20, 1445, "REMOTE LOGOUT", false},
    {0x100, 1446, "MAIL SUCCESS", true},
    {0x200, 1447, "FTP_SUCCESS", true},
    {0x2, 1448, "RESET DEFAULT", false},
    {0x10000, 1449, "MAIL FAILED", false},
    {0x20000, 1450, "FTP FAILED", false},
    {0x1000, 1451, "PPPOE SUCCESS", false},
    {0x100000, 1452, "PPPOE FAILED", false},
    {0x4, 1462, "ALARM", false},
};

struct EventText {
    DWORD dwEvent;
    const char* lpszText;
};

// Texts matched through Lookup by ServerLogEventText. The DVR ids 0x100 and 0x4000 are handled
// before the lookup, so they have no entry here.
constexpr EventText kDvrTexts[] = {
    {0x1, "POWER ON"},         {0x2, "VIDEO LOSS"},      {0x4, "HDD FULL"},    {0x8, "EMAIL FAILED"},
    {0x10, "FTP FAILED"},      {0x20, "KEY LOCK"},       {0x40, "KEY UNLOCK"}, {0x80, "RESET DEFAULT"},
    {0x200, "HDD ERROR"},      {0x400, "HDD DMA ERROR"}, {0x800, "USB_ERROR"}, {0x8000, "PPPOE SUCCESS"},
    {0x10000, "DHCP SUCCESS"},
};

// The server ids 0x4, 0x10 and 0x20 are likewise handled before the lookup.
constexpr EventText kServerTexts[] = {
    {0x1, "POWER ON"},       {0x2, "RESET DEFAULT"},    {0x100, "EMAIL SUCCESS"},
    {0x200, "FTP SUCCESS"},  {0x1000, "PPPOE SUCCESS"}, {0x10000, "EMAIL FAILED"},
    {0x20000, "FTP FAILED"}, {0x40000, "SNTP FAILED"},  {0x100000, "PPPOE FAILED"},
};

// Matches the whole id, not a single bit: an id with two bits set, such as 0x3, gives "NO EVENT".
template <size_t N> const char* Lookup(const EventText (&table)[N], DWORD id) {
    for (const EventText& e : table)
        if (e.dwEvent == id)
            return e.lpszText;
    return "NO EVENT";
}

// A user name "op", for example, gives "REMOTE LOGIN ( op )".
std::string WithUser(const char* what, const SERVER_LOG_RECORD& record) {
    return std::string(what) + " ( " + ServerLogUserName(record) + " )";
}

} // namespace

SERVER_LOG_RECORD ServerLogRecordAt(const BYTE* buffer, int index) {
    const BYTE* p = buffer + size_t(index) * kServerLogRecordSize;
    SERVER_LOG_RECORD r{};
    // Fields are assembled byte by byte from their offsets, so the result does not depend on the
    // host's byte order or on SERVER_LOG_RECORD's padding; the event id is little-endian.
    r.event_id = DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
    r.bYear = p[4];
    r.bMonth = p[5];
    r.bDay = p[6];
    r.bHour = p[7];
    r.bMinute = p[8];
    r.bSecond = p[9];
    r.bAlarmInput = p[10];
    // The name field is copied raw and may lack a terminating zero; ServerLogUserName bounds it
    // with strnlen.
    std::memcpy(r.szUserName, p + 11, sizeof r.szUserName);
    r.bDDNSResult = p[27];
    std::memcpy(r.byReserved, p + 28, sizeof r.byReserved);
    return r;
}

std::string ServerLogUserName(const SERVER_LOG_RECORD& record) {
    return std::string(record.szUserName, strnlen(record.szUserName, sizeof record.szUserName));
}

long ParseServerLogCount(std::string_view reply) {
    const size_t key = reply.find("COUNT");
    if (key == std::string_view::npos)
        return 0;
    // Skips the key and the one character after it, so "COUNT=75;" hands "75" to ReplyNumber. A
    // missing key or a missing semicolon gives 0.
    const size_t start = key + 6; // behind "COUNT="
    // Keeps substr from starting past the end when the reply stops right after "COUNT".
    if (start > reply.size())
        return 0;
    const size_t semi = reply.find(';', start);
    if (semi == std::string_view::npos)
        return 0;
    return ReplyNumber(reply.substr(start, semi - start));
}

const ServerLogEventKind* ServerLogCheckBoxes(ServerLogFamily family, size_t& count) {
    // count is set on both paths, to the number of entries in the returned table.
    if (family == ServerLogFamily::Dvr) {
        count = std::size(kDvrBoxes);
        return kDvrBoxes;
    }
    count = std::size(kServerBoxes);
    return kServerBoxes;
}

DWORD ServerLogInitialMask(ServerLogFamily family) {
    return family == ServerLogFamily::Dvr ? 0x1CFFF : 0x7F7F37;
}

bool IsServerLogEntryShown(const SERVER_LOG_RECORD& record, DWORD dwEventMask) {
    // An entry is shown only when its id shares a bit with the mask and differs from
    // kServerLogHiddenEvent.
    return (record.event_id & dwEventMask) != 0 && record.event_id != kServerLogHiddenEvent;
}

std::string ServerLogEventText(ServerLogFamily family, const SERVER_LOG_RECORD& record) {
    const DWORD id = record.event_id;
    if (family == ServerLogFamily::Dvr) {
        if (id == 0x100)
            return WithUser("REMOTE LOGIN", record);
        if (id == 0x4000)
            return record.bDDNSResult ? "DDNS UPDATE SUCCESS" : "DDNS UPDATE FAIL";
        return Lookup(kDvrTexts, id);
    }
    if (id == 0x4) {
        // The lowest set alarm bit names the input, so bAlarmInput 0x06 gives "ALARM (2)"; with no
        // bit set the text is plain "ALARM".
        for (int bit = 0; bit < 8; ++bit) {
            if (record.bAlarmInput & (1 << bit)) {
                char text[16];
                std::snprintf(text, sizeof text, "ALARM (%.1d)", bit + 1);
                return text;
            }
        }
        return "ALARM";
    }
    if (id == 0x10)
        return WithUser("REMOTE LOGIN", record);
    if (id == 0x20)
        return WithUser("REMOTE LOGOUT", record);
    return Lookup(kServerTexts, id);
}

std::string ServerLogTimeText(ServerLogFamily family, const SERVER_LOG_RECORD& record) {
    // Any server entry with bit 0 set, POWER ON among them, shows no time.
    if (family == ServerLogFamily::Server && (record.event_id & 0x1))
        return {};
    char text[32];
    // The year byte is printed as it is, with two digits, with no offset added to it.
    std::snprintf(text, sizeof text, "%.2d-%.2d-%.2d %.2d:%.2d:%.2d", record.bYear, record.bMonth,
                  record.bDay, record.bHour, record.bMinute, record.bSecond);
    return text;
}

std::string ServerLogChannelText(const SERVER_LOG_RECORD& record) {
    // The raw byte is printed as a number: 0x06 gives "6", and zero gives "NO".
    return record.bAlarmInput ? std::to_string(record.bAlarmInput) : std::string("NO");
}
