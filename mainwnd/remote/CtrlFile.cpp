/*
 * Parses the device-key file into per-device command records and hands them to the rest of the
 * program. ParseCtrlFileText passes each kept line from ReadCtrlLine to Parser, which tracks the
 * current section and the current record and collects refusals with their line numbers.
 * ReadCtrlFile loads the file, shows one combined refusal message, moves the records into
 * g_records and gives the system object the same array. BindDeviceTypesToCtrlFile must run after
 * ReadCtrlFile, because it stores pointers into that array per device type. FreeCtrlDeviceRecords
 * clears those pointers together with both owners of the array.
 */
#include "mainwnd/remote/CtrlFile.h"

#include "core/session/App_Struct.h"
#include "mainwnd/remote/CtrlDefaultText.h"
#include "mainwnd/remote/CtrlFileSections.h"
#include "mainwnd/remote/DeviceTypeNames.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "res/strings/MessageIds.h"

#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr unsigned kMsgServerCommand = 4051; // "Please input server command!"
constexpr unsigned kMsgCannotCreate = 4009;  // "Can't read or create a CtrlFile.ini!!"
constexpr unsigned kMsgRefusedLine = 4940;   // the file, one refused line and its message
constexpr unsigned kMsgRefusedLines = 4941;  // the same with the count of refused lines
constexpr size_t kShownLineMax = 80;         // characters of a refused line in the message

// The records of the process. CtrlDeviceRecords returns them by reference, and ReadCtrlFile
// replaces them whole.
CtrlFileRecords g_records;
// For each device type, a pointer into g_records' array, or null when no record carries that
// type's name. Only BindDeviceTypesToCtrlFile fills it, and FreeCtrlDeviceRecords clears it.
std::array<const CtrlDevice_Struct*, kDeviceTypeCount> g_typeRecords{};

// The character at i of the line, or 0 past its end (0 is no hex digit).
char CharAt(std::string_view line, size_t i) {
    return i < line.size() ? line[i] : '\0';
}

// The value of the two characters after the "X" at x.
BYTE HexAfter(std::string_view line, size_t x) {
    // Past the line's end a character counts as 0 in its place, so a line ending in "X4" gives
    // ParseHexByte('4', 0) = 4*16 + 0 = 0x40.
    return ParseHexByte(CharAt(line, x + 1), CharAt(line, x + 2));
}

// State of one parse. section comes from the latest header and current is the index of the latest
// named record; both are -1 until one is seen. DataLine routes each data line by them, and
// refusals gather in result.
struct Parser {
    CtrlFileParse result;
    int section = -1;
    int current = -1; // record index

    CtrlDevice_Struct* Record() {
        // current is -1 before any name and equals the record count after a surplus name; both
        // give null, and DataLine refuses the line.
        if (current < 0 || current >= result.records.i_CtrlDeviceCount)
            return nullptr;
        return &result.records.lp_CtrlDeviceRecords[current];
    }
    int lineNumber = 0;       // of the line being read
    std::string_view rawLine; // the same line as the file has it
    // messages and messageLines grow together, so index i of both describes the same refusal. Only
    // the first refusal's raw text is kept, since the summary shows just that line.
    void Refuse(unsigned id) {
        result.messages.push_back(id);
        result.messageLines.push_back(lineNumber);
        if (result.messages.size() == 1)
            result.firstRefusedText = Shown(rawLine);
    }
    // The line as the operator can read it: printable characters only, tabs
    // as blanks, without the surrounding blanks, cut when long.
    static std::string Shown(std::string_view raw) {
        std::string out;
        for (char ch : raw) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (c == '\t')
                out.push_back(' ');
            else if (c >= 0x20 && c <= 0x7E)
                out.push_back(ch);
        }
        // An all-blank or all-unprintable line yields empty text. Example: a tab, a blank, "ab", a
        // control byte, "c" and two blanks become "  abc  ", trimmed to "abc".
        const size_t first = out.find_first_not_of(' ');
        if (first == std::string::npos)
            return {};
        out = out.substr(first, out.find_last_not_of(' ') - first + 1);
        // A longer line keeps its first 80 shown characters and gets "..." appended, 83 characters
        // in all.
        if (out.size() > kShownLineMax)
            out = out.substr(0, kShownLineMax) + "...";
        return out;
    }

    void DeviceNumber(std::string_view line) {
        if (result.records.lp_CtrlDeviceRecords) { // records exist: a second count would lose them
            Refuse(IDS_COMMAND_NOT_SUPPORTED);
            return;
        }
        // Leading blanks are skipped by hand because from_chars does not skip them. Parsing stops
        // at the first non-digit, so "12 UNITS" gives 12.
        size_t i = 0;
        while (i < line.size() && line[i] == ' ')
            ++i;
        int n = 0;
        auto [end, ec] = std::from_chars(line.data() + i, line.data() + line.size(), n);
        (void)end;
        // A count of 257 or more, or one too large for int, is refused with a message.
        if (ec == std::errc::result_out_of_range || n > kCtrlDeviceMax) {
            Refuse(IDS_COMMAND_NOT_SUPPORTED);
            return;
        }
        // A line without leading digits, or a zero or negative count, is ignored silently and
        // creates no array, so every later name is refused as surplus.
        if (ec != std::errc() || n <= 0)
            return;
        // The array is value-initialized, so every command starts empty and every parameter at
        // zero. The count is set only after the array exists, so Record never indexes a null
        // array.
        result.records.lp_CtrlDeviceRecords =
            std::shared_ptr<CtrlDevice_Struct[]>(new CtrlDevice_Struct[size_t(n)]());
        result.records.i_CtrlDeviceCount = n;
    }

    void DeviceName(std::string_view line) {
        // Each name line opens the next record in order. With a count of 2, the third name finds
        // current at 1, and 1 + 1 >= 2, so it is refused.
        if (current + 1 >= result.records.i_CtrlDeviceCount) { // more names than declared
            Refuse(IDS_COMMAND_NOT_SUPPORTED);
            // Record then returns null for every later line of that device's sections, so each of
            // those lines is refused too.
            current = result.records.i_CtrlDeviceCount; // the refused device's lines go nowhere
            return;
        }
        ++current;
        CtrlDevice_Struct& r = result.records.lp_CtrlDeviceRecords[current];
        // A name is cut to 79 kept characters and szName holds 80, so the terminator always fits.
        // Names are upper-case because ReadCtrlLine raises letters.
        size_t n = std::min(line.size(), kCtrlNameMax);
        std::memcpy(r.szName, line.data(), n);
        r.szName[n] = '\0';
    }

    void Parameter(CtrlDevice_Struct& r, std::string_view line) {
        // A parameter line needs a '%', then one digit, then an 'X' after that digit. For example
        // "%3 X1F" sets byParam[3] to 0x1F. Only entries 0 to 9 can be set from the file.
        size_t pct = line.find('%');
        if (pct == std::string_view::npos || pct + 1 >= line.size() || line[pct + 1] < '0' ||
            line[pct + 1] > '9') {
            Refuse(kMsgServerCommand);
            return;
        }
        size_t x = line.find('X', pct + 2);
        if (x == std::string_view::npos) {
            Refuse(kMsgServerCommand);
            return;
        }
        r.byParam[line[pct + 1] - '0'] = HexAfter(line, x);
    }

    void Display(CtrlDevice_Struct& r, std::string_view line) {
        // The first 'X' anywhere in the line gives the display byte. A later line in the same
        // section overwrites it.
        size_t x = line.find('X');
        if (x == std::string_view::npos) {
            Refuse(kMsgServerCommand);
            return;
        }
        r.byDisplay = HexAfter(line, x);
    }

    void Command(CtrlCommand_Struct& cmd, const CtrlDevice_Struct& r, std::string_view line) {
        // ParseCtrlCommand clears cmd before it checks the row, so a refused line also wipes any
        // earlier command for that key, leaving only its owner set.
        if (!ParseCtrlCommand(cmd, line, &r))
            Refuse(kMsgServerCommand);
    }

    // Returns false when reading ends.
    bool DataLine(std::string_view line) {
        // Data before any header, or under a header that FindSection does not know (-1), is
        // refused line by line.
        if (section < 0) {
            Refuse(IDS_COMMAND_NOT_SUPPORTED);
            return true;
        }
        // Under [EOF] only "END" ends reading; ReadCtrlLine has already raised "end" to it. Other
        // lines are skipped without a message.
        if (section == ctrlfile::kSectionEof) {
            if (line == "END") {
                result.fEndSeen = true;
                return false;
            }
            return true;
        }
        if (section == ctrlfile::kSectionDeviceNumber) {
            DeviceNumber(line);
            return true;
        }
        if (section == ctrlfile::kSectionDeviceName) {
            DeviceName(line);
            return true;
        }
        CtrlDevice_Struct* r = Record();
        if (!r) { // a device's line before any "[DEVICE NAME]"
            Refuse(IDS_COMMAND_NOT_SUPPORTED);
            return true;
        }
        // Key sections map to cmdKey by offset: section 2, [CH1], fills cmdKey[0]. One record
        // takes the lines of many sections until the next name, and a repeated key section
        // replaces that key's row.
        if (section >= ctrlfile::kSectionFirstKey && section <= ctrlfile::kSectionLastKey)
            Command(r->cmdKey[section - ctrlfile::kSectionFirstKey], *r, line);
        else if (section == ctrlfile::kSectionPower)
            Command(r->cmdPower, *r, line);
        else if (section == ctrlfile::kSectionParameter)
            Parameter(*r, line);
        else if (section == ctrlfile::kSectionDisplay)
            Display(*r, line);
        return true;
    }
};

} // namespace

// Keeps blanks and characters 0x21 to 0x7E and raises a to z to upper case. Tabs, CR and other
// bytes are dropped, so "ab\r\n" gives "AB" and returns 4. Text without an LF is consumed whole.
// Characters past kCtrlLineMax are consumed but not kept.
size_t ReadCtrlLine(std::span<const char> text, std::string& line) {
    line.clear();
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i++]);
        if (c == '\n')
            break;
        if ((c == ' ' || (c >= 0x21 && c <= 0x7E)) && line.size() < kCtrlLineMax)
            line.push_back(char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    }
    return i;
}

// Example: '1' and 'F' give 1*16 + 15 = 31. '%' and '5' give 0*16 + 5 = 5, which is how a
// variable's code is read.
BYTE ParseHexByte(char high, char low) {
    unsigned value = 0;
    for (char c : {high, low}) {
        value *= 16;
        if (c >= '0' && c <= '9')
            value += unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            value += unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value += unsigned(c - 'A' + 10);
    }
    return BYTE(value & 0xFF);
}

bool ParseCtrlCommand(CtrlCommand_Struct& cmd, std::string_view line, const CtrlDevice_Struct* owner) {
    cmd = CtrlCommand_Struct{}; // a row replaces the earlier one whole, its variable marks too
    cmd.lpOwner = owner;
    size_t x = line.find('X');
    if (x == std::string_view::npos)
        return false;
    // The first 'X' gives the byte count, and each later 'X' in turn gives one byte. So "X02 X10
    // X%3" is a two-byte row: 0x10, then a variable with stored code 3 and bit 1 set in dwVarMask.
    unsigned count = HexAfter(line, x);
    // A count of 0 is a valid empty command, returned as true with cmd empty.
    if (count == 0)
        return true;
    if (count > unsigned(kCtrlRowMax))
        return false;
    // Bytes are built in a separate row and copied into cmd only when all have been read, so a
    // short row leaves cmd empty rather than half filled.
    CtrlCommand_Struct row;
    row.lpOwner = owner;
    for (unsigned i = 0; i < count; ++i) {
        x = line.find('X', x + 1);
        if (x == std::string_view::npos)
            return false;
        if (CharAt(line, x + 1) == '%') {
            if (i >= unsigned(kCtrlVarBits) || x + 2 >= line.size()) // no room for the mark, or no code
                return false;
            row.dwVarMask |= DWORD(1) << i;
        }
        row.lpbyData[i] = HexAfter(line, x);
    }
    row.byCount = BYTE(count);
    cmd = row;
    return true;
}

CtrlFileParse ParseCtrlFileText(std::span<const char> text) {
    Parser p;
    std::string line;
    size_t pos = 0;
    // Line numbers count every line, including blank, comment and header lines, so they match the
    // numbering of the file itself.
    while (pos < text.size()) {
        const size_t used = ReadCtrlLine(text.subspan(pos), line);
        p.lineNumber += 1;
        // rawLine is set before DataLine runs, so a refusal keeps the unfiltered bytes of this
        // line.
        p.rawLine = std::string_view(text.data() + pos, used);
        pos += used;
        // Blank lines and lines whose first kept character is ';' are comments. A line led by
        // blanks keeps those blanks, so it is read as data, not as a comment or header.
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // The whole kept line must equal a section name, and a trailing blank is part of it.
            p.section = ctrlfile::FindSection(line);
            continue;
        }
        // Reading stops at "END" under [EOF]; nothing after it is read.
        if (!p.DataLine(line))
            break;
    }
    return std::move(p.result);
}

std::string CtrlFileRefusalText(const std::string& path, const CtrlFileParse& parse) {
    // With no refusal the text is empty, and ReadCtrlFile shows nothing.
    if (parse.messages.empty())
        return {};
    const size_t count = parse.messages.size();
    const int line = parse.messageLines.empty() ? 0 : parse.messageLines.front();
    // Arguments go to the template in this order: the path, the count (only when there are several
    // refusals), the first refused line's number, its text, and its own message text.
    std::vector<std::string> args{path};
    if (count > 1)
        args.push_back(std::to_string(count));
    args.push_back(std::to_string(line));
    args.push_back(parse.firstRefusedText);
    args.push_back(platform::LoadStringText(parse.messages.front()));
    return platform::FillText(count > 1 ? kMsgRefusedLines : kMsgRefusedLine, args);
}

BOOL ReadCtrlFile() {
    const std::string path = platform::ProgramFile("CtrlFile.ini");
    // Binary mode keeps CR bytes, and ReadCtrlLine drops them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        platform::DebugOutput("ReadCtrlFile : cannot open the device-key file");
        platform::ShowMessageId(IDS_CONTROL_FILE_OPEN_FAILED);
        return FALSE;
    }
    std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // bad() catches a read failure after the file opened; reaching the end of the file alone does
    // not count as failure.
    if (in.bad()) {
        platform::ShowMessageId(IDS_CONTROL_FILE_OPEN_FAILED);
        return FALSE;
    }
    CtrlFileParse parse = ParseCtrlFileText(text);
    // One message for the whole file, never one box a line.
    if (const std::string refused = CtrlFileRefusalText(path, parse); !refused.empty())
        platform::ShowMessageText(refused);
    // Refused lines do not stop loading: whatever records were read replace the previous ones. The
    // system object becomes a second owner of the same array, so pointers into it stay valid while
    // either holds it.
    g_records = std::move(parse.records);
    if (App_Struct* app = g_lpApp) { // the system object holds the same records
        app->i_CtrlDeviceCount = g_records.i_CtrlDeviceCount;
        app->lp_CtrlDeviceRecords = g_records.lp_CtrlDeviceRecords;
    }
    return TRUE;
}

BOOL BindDeviceTypesToCtrlFile() {
    // All types are unbound first. Matching is by exact name, and record names are upper-case, so
    // a type name with lower-case letters never matches. The first record of a name wins, and a
    // later duplicate is never bound.
    g_typeRecords.fill(nullptr);
    for (int type = 0; type < kDeviceTypeCount; ++type) {
        for (int i = 0; i < g_records.i_CtrlDeviceCount; ++i) {
            const CtrlDevice_Struct& r = g_records.lp_CtrlDeviceRecords[i];
            if (kDeviceTypeNames[size_t(type)] == std::string_view(r.szName)) {
                g_typeRecords[size_t(type)] = &r;
                break;
            }
        }
    }
    return TRUE;
}

void FreeCtrlDeviceRecords() {
    // The type pointers are cleared along with both owners of the array, the global records and
    // the system object's copy, so none is left pointing at released records.
    g_typeRecords.fill(nullptr);
    g_records = CtrlFileRecords{};
    if (App_Struct* app = g_lpApp) {
        app->i_CtrlDeviceCount = 0;
        app->lp_CtrlDeviceRecords.reset();
    }
}

BOOL WriteDefaultCtrlFile(const std::string& path) {
    // trunc replaces any existing file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        platform::ShowMessageId(kMsgCannotCreate);
        return FALSE;
    }
    out << DefaultCtrlFileText();
    // Closing flushes the stream, so checking it after close also catches a write that failed only
    // at the flush.
    out.close();
    if (!out) {
        platform::ShowMessageId(kMsgCannotCreate);
        return FALSE;
    }
    return TRUE;
}

CtrlFileRecords& CtrlDeviceRecords() {
    return g_records;
}

const CtrlDevice_Struct* GetDeviceTypeRecord(int type) {
    if (type < 0 || type >= kDeviceTypeCount)
        return nullptr;
    return g_typeRecords[size_t(type)];
}
