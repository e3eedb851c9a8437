// The device-key file "CtrlFile.ini": the byte commands that each remote key
// sends to a linked device, one record per device kind. The file is read once
// at start-up, bound to the 26 device types of the key-layout table, and never
// changed afterwards.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

inline constexpr int kCtrlKeySlots = 68;    // key slots of the key-layout table
inline constexpr int kCtrlRowMax = 64;      // bytes a command row can hold
inline constexpr int kCtrlVarBits = 32;     // variables stand among the first 32 bytes
inline constexpr size_t kCtrlLineMax = 129; // kept characters of one line
inline constexpr size_t kCtrlNameMax = 79;  // characters of a device name
inline constexpr int kCtrlDeviceMax = 256;  // records a file may declare

struct CtrlDevice_Struct;

struct CtrlCommand_Struct {
    const CtrlDevice_Struct* lpOwner = nullptr; // the record whose parameters feed the variables
    DWORD dwVarMask = 0;                        // bit i: byte i is a variable
    BYTE byCount = 0;                           // 0: no command
    BYTE lpbyData[kCtrlRowMax] = {};            // the row's bytes; a variable holds its code
};

struct CtrlDevice_Struct {
    BYTE byParam[16] = {};
    CtrlCommand_Struct cmdPower;
    char szName[kCtrlNameMax + 1] = {};
    CtrlCommand_Struct cmdKey[kCtrlKeySlots];
    BYTE byDisplay = 0;
};

// The records read from a file. The array never moves once allocated, so the
// commands' owner pointers stay valid; the system object (i_CtrlDeviceCount,
// lp_CtrlDeviceRecords) shares it, and a type stays bound while either holds it.
struct CtrlFileRecords {
    int i_CtrlDeviceCount = 0;
    std::shared_ptr<CtrlDevice_Struct[]> lp_CtrlDeviceRecords;
};

// The result of parsing a file's text: the records and the string-table ids
// of the messages the reader shows, in order.
struct CtrlFileParse {
    CtrlFileRecords records;
    std::vector<unsigned> messages;
    std::vector<int> messageLines; // the line (counted from 1) of each message
    std::string firstRefusedText;  // the first such line as the file has it (printable, cut)
    bool fEndSeen = false;         // reading ended at "END" of "[EOF]"
};

// Copies one line of text by the line rule into line (at most kCtrlLineMax
// kept characters; the rest of a longer line is dropped). Returns the bytes
// consumed, its LF included.
size_t ReadCtrlLine(std::span<const char> text, std::string& line);
// Two characters as hex digits; a character that is not one counts as 0 in its place.
BYTE ParseHexByte(char high, char low);
// Reads a command row into cmd. A row that does not hold its values (fewer
// than its count, more than a row can hold, a variable past the 32nd byte or
// without its code) leaves cmd empty and returns false.
bool ParseCtrlCommand(CtrlCommand_Struct& cmd, std::string_view line, const CtrlDevice_Struct* owner);
// Parses the whole text of a device-key file.
CtrlFileParse ParseCtrlFileText(std::span<const char> text);

// The one message a parse's refused lines make: the file, the first refused
// line's number and text and its own message, with the count of refused
// lines when there are several; empty when no line was refused.
std::string CtrlFileRefusalText(const std::string& path, const CtrlFileParse& parse);

// Reads "CtrlFile.ini" of the program folder into the device-key records (and
// the system object's, when it exists);
// message 4094 and FALSE when the file cannot be opened or read. Lines the
// reader cannot use are told in one message (CtrlFileRefusalText).
BOOL ReadCtrlFile();
// Binds each device type to the first record of the same name; TRUE.
BOOL BindDeviceTypesToCtrlFile();
// Frees the records and unbinds every type (shut-down).
void FreeCtrlDeviceRecords();
// Writes the default device-key text to path; message 4009 and FALSE on failure.
BOOL WriteDefaultCtrlFile(const std::string& path);

// The device-key records of the process.
CtrlFileRecords& CtrlDeviceRecords();
// The record bound to a device type, or null (also for a type outside 0..25).
const CtrlDevice_Struct* GetDeviceTypeRecord(int type);
