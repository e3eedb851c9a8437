// The configuration sections: option number, option name and record size.
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

// One row of g_SysCfgSections; bOption equals the row's index in that table, which LayoutSize
// relies on when it indexes the table by option number.
struct SysCfgSection_Struct {
    BYTE bOption;
    const char* lpszName;
    DWORD dwSize; // 0 for "ALL"
};

// Each value is also the row index of its section in g_SysCfgSections, with ALL last at 17.
enum SysCfgOption : BYTE {
    SYSCFG_OPT_INF = 0,
    SYSCFG_OPT_IP = 1,
    SYSCFG_OPT_SECURE = 2,
    SYSCFG_OPT_DNS = 3,
    SYSCFG_OPT_SMTP = 4,
    SYSCFG_OPT_FTP = 5,
    SYSCFG_OPT_PPPOE = 6,
    SYSCFG_OPT_SYSTEM = 7,
    SYSCFG_OPT_SNTP = 8,
    SYSCFG_OPT_IMG = 9,
    SYSCFG_OPT_RS485 = 10,
    SYSCFG_OPT_ALARM = 11,
    SYSCFG_OPT_ONLINE = 12,
    SYSCFG_OPT_DVRLIVE = 13,
    SYSCFG_OPT_DVROSD = 14,
    SYSCFG_OPT_DVRREC = 15,
    SYSCFG_OPT_PERI = 16,
    SYSCFG_OPT_ALL = 17,
};

// Rows are in option order, and each size equals the record size checked in SysCfgRecords.h, for
// example 440 for SMTP.
constexpr SysCfgSection_Struct g_SysCfgSections[] = {
    {0, "INF", 44},      {1, "IP", 24},     {2, "SECURE", 196},  {3, "DNS", 12},       {4, "SMTP", 440},
    {5, "FTP", 104},     {6, "PPPOE", 68},  {7, "SYSTEM", 36},   {8, "SNTP", 36},      {9, "IMG", 12},
    {10, "RS485", 124},  {11, "ALARM", 24}, {12, "ONLINE", 240}, {13, "DVRLIVE", 772}, {14, "DVROSD", 20},
    {15, "DVRREC", 132}, {16, "PERI", 16},  {17, "ALL", 0},
};
constexpr size_t kSysCfgSectionCount = sizeof g_SysCfgSections / sizeof g_SysCfgSections[0];
static_assert(kSysCfgSectionCount == 18);

// The fixed sections of an "ALL" reply, in order, before ONLINE.
constexpr BYTE kAllLayoutServer[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16};      // 1136 bytes
// The DVR layout swaps PERI for DVRLIVE, DVROSD and DVRREC: 1120 bytes for options 0..11, plus
// 772, 20 and 132, gives 2044.
constexpr BYTE kAllLayoutDvr[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15}; // 2044 bytes

// Each option must be below kSysCfgSectionCount, since it is used directly as a table index; being
// constexpr, the sums are checked at compile time below.
constexpr DWORD LayoutSize(const BYTE* options, size_t count) {
    DWORD total = 0;
    for (size_t i = 0; i < count; ++i)
        total += g_SysCfgSections[options[i]].dwSize;
    return total;
}
static_assert(LayoutSize(kAllLayoutServer, sizeof kAllLayoutServer) == 1136);
static_assert(LayoutSize(kAllLayoutDvr, sizeof kAllLayoutDvr) == 2044);

// 4096 bytes hold the larger layout, 2044 bytes, even with ONLINE's 240 bytes added.
constexpr DWORD kSysCfgReplyBufferSize = 4096;
