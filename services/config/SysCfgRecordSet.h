// The configuration-section records the settings window reads and writes, as
// one set of references: the system object's own records, or a test's.
#pragma once

#include "core/config/SysCfgRecords.h"
#include "platform/WinTypes.h"

struct App_Struct;

struct SysCfgRecordSet {
    SYSCFG_INF& inf;
    SYSCFG_IP& ip;
    SYSCFG_SECURE& secure;
    SYSCFG_DNS& dns;
    SYSCFG_SMTP& smtp;
    SYSCFG_FTP& ftp;
    SYSCFG_PPPOE16& pppoeOld;
    SYSCFG_PPPOE32& pppoe;
    SYSCFG_SYSTEM& system;
    SYSCFG_SNTP& sntp;
    SYSCFG_IMG& img;
    SYSCFG_RS485& rs485;
    SYSCFG_ALARM& alarm;
    SYSCFG_ONLINE& online;
    SYSCFG_DVRLIVE& dvrlive;
    SYSCFG_DVROSD& dvrosd;
    SYSCFG_DVRREC& dvrrec;
    SYSCFG_PERI& peri;

    // The bytes of a section option (0..16) and its size; PPPOE in the layout
    // chosen by newPppoe. nullptr for "ALL" and unknown options.
    BYTE* Record(BYTE option, bool newPppoe, DWORD* size) const;
};

// The system object's records.
SysCfgRecordSet RecordsOf(App_Struct& app);

// A free-standing set of records (tests, tools).
struct SysCfgRecords {
    SYSCFG_INF inf{};
    SYSCFG_IP ip{};
    SYSCFG_SECURE secure{};
    SYSCFG_DNS dns{};
    SYSCFG_SMTP smtp{};
    SYSCFG_FTP ftp{};
    SYSCFG_PPPOE16 pppoeOld{};
    SYSCFG_PPPOE32 pppoe{};
    SYSCFG_SYSTEM system{};
    SYSCFG_SNTP sntp{};
    SYSCFG_IMG img{};
    SYSCFG_RS485 rs485{};
    SYSCFG_ALARM alarm{};
    SYSCFG_ONLINE online{};
    SYSCFG_DVRLIVE dvrlive{};
    SYSCFG_DVROSD dvrosd{};
    SYSCFG_DVRREC dvrrec{};
    SYSCFG_PERI peri{};
    SysCfgRecordSet Set() {
        return {inf,  ip,  secure, dns,   smtp,   ftp,     pppoeOld, pppoe,  system,
                sntp, img, rs485,  alarm, online, dvrlive, dvrosd,   dvrrec, peri};
    }
};
