// The device's configuration sections: fixed-size records, fetched and written
// whole. Each record is its bytes (`bytes`, the form that travels) overlaid by
// its named fields. Multi-byte fields are little-endian, as on this machine;
// texts are byte strings ended by a zero inside their field unless a field says
// otherwise; bytes named `reserved…` are not interpreted and go back to the
// device as they came. The same definition serves the client, the device
// simulator and the tests (this header needs nothing but the standard library).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the section layouts are little-endian");

#pragma pack(push, 1)

// "INF" (44 bytes).
struct SYSCFG_INF {
    union {
        uint8_t bytes[44];
        struct {
            uint8_t reserved00[20];
            uint32_t dwFeature;  // 0x14: feature bits
            char szModelName[8]; // 0x18: model text
            uint8_t reserved20[12];
        };
    };
};

// "IP" (24 bytes).
struct SYSCFG_IP {
    union {
        uint8_t bytes[24];
        struct {
            uint8_t reserved00[4];
            uint8_t bIPAddress[4]; // 0x04: first octet first
            uint8_t bNetMask[4];   // 0x08
            uint8_t bGateway[4];   // 0x0c
            uint16_t wWebPort;     // 0x10: 1..65535
            uint8_t reserved12[4];
            uint8_t bIPType;  // 0x16: 0 static, 1 PPPoE, 2 DHCP
            uint8_t bBitRate; // 0x17: 0 256K, 1 512K, 2 640K, 3 1M, 4 MAX (DVR family >= "3000")
        };
    };
};

constexpr int kAccountSlots = 5;
constexpr int kAccountTextSize = 16;

// "SECURE" (196 bytes): five device accounts.
struct SYSCFG_SECURE {
    union {
        uint8_t bytes[196];
        struct {
            uint8_t reserved00[2];
            uint8_t bMaxUser; // 0x02: users logged in at once, 1..5
            uint8_t reserved03[5];
            char szUserName[kAccountSlots][kAccountTextSize]; // 0x08: an empty name is a free slot
            char szPassword[kAccountSlots][kAccountTextSize]; // 0x58
            uint8_t bUserLevel[kAccountSlots];                // 0xa8: 30, 20, 10, 0
            uint8_t reservedAD[3];
            int32_t iLifeTime[kAccountSlots]; // 0xb0: minutes, -1 no limit
        };
    };
};

// "DNS" (12 bytes).
struct SYSCFG_DNS {
    union {
        uint8_t bytes[12];
        struct {
            uint8_t reserved00[3];
            uint8_t bAutoDNS;      // 0x03
            uint8_t bDNSServer[4]; // 0x04: first octet first
            uint8_t reserved08[4];
        };
    };
};

constexpr int kAlarmMailSlots = 4;
constexpr int kAlarmMailSize = 48;

// "SMTP" (440 bytes): mail and dynamic DNS.
struct SYSCFG_SMTP {
    union {
        uint8_t bytes[440];
        struct {
            uint8_t reserved00[4];
            uint8_t bMailVerify; // 0x04: 2 on, 0 off
            uint8_t bDDNSEnable; // 0x05: 1 on, 0 off
            uint8_t reserved06[2];
            char szSMTPServer[64];                             // 0x08
            char szMailFrom[16];                               // 0x48: first 15 characters of the sender
            char szDDNSSystemName[16];                         // 0x58: "custom", "dyndns", "statdns", …
            char szDDNSUser[16];                               // 0x68
            char szDDNSPassword[16];                           // 0x78
            char szAlarmMail[kAlarmMailSlots][kAlarmMailSize]; // 0x88: stored form "name <address>"
            char szDDNSDomain[48];                             // 0x148
            char szVerifyUser[32];                             // 0x178
            char szVerifyPassword[32];                         // 0x198
        };
    };
};

// "FTP" (104 bytes).
struct SYSCFG_FTP {
    union {
        uint8_t bytes[104];
        struct {
            uint8_t reserved00[4];
            char szFTPServer[32];    // 0x04: at most 31 characters
            char szFTPUser[16];      // 0x24: at most 15
            char szFTPPassword[16];  // 0x34: at most 15
            char szFTPDirectory[32]; // 0x44: at most 31
            uint16_t wFTPPort;       // 0x64
            uint8_t reserved66[2];
        };
    };
};

// "PPPOE" (68 bytes), older layout: DVR family before "1052", other models before "1007".
struct SYSCFG_PPPOE16 {
    union {
        uint8_t bytes[68];
        struct {
            uint8_t reserved00[36];
            char szPPPoEUser[16];     // 0x24: at most 15
            char szPPPoEPassword[16]; // 0x34: at most 15
        };
    };
};

// "PPPOE" (68 bytes), newer layout.
struct SYSCFG_PPPOE32 {
    union {
        uint8_t bytes[68];
        struct {
            uint8_t reserved00[4];
            char szPPPoEUser[32];     // 0x04: at most 31
            char szPPPoEPassword[32]; // 0x24: at most 31
        };
    };
};

// "SYSTEM" (36 bytes). The sender continuation of the servers (firmware >=
// "1003") and the title share bytes 0x14..0x23.
struct SYSCFG_SYSTEM {
    union {
        uint8_t bytes[36];
        struct {
            uint8_t reserved00[4];
            union {
                char szMailFromExt[32]; // 0x04: continuation of a long sender, at most 27
                struct {
                    uint8_t reserved04[16];
                    char szTitle[16]; // 0x14: device title
                };
            };
        };
    };
};

// "SNTP" (36 bytes). On the DVR family with firmware >= "1027" the server
// field holds the continuation of a long sender address instead.
struct SYSCFG_SNTP {
    union {
        uint8_t bytes[36];
        struct {
            uint8_t reserved00[2];
            int8_t cGMTHour;   // 0x02
            int8_t cGMTMinute; // 0x03
            uint8_t reserved04;
            uint8_t bTimeZone; // 0x05: 0..74
            uint8_t bTimeMode; // 0x06: 1 from the server, 0 by the user
            uint8_t reserved07;
            char szSNTPServer[28]; // 0x08: at most 27, empty = automatic
        };
    };
};

// "IMG" (12 bytes): not interpreted.
struct SYSCFG_IMG {
    union {
        uint8_t bytes[12];
    };
};

constexpr int kRs485Entries = 16;

// "RS485" (124 bytes): the DVR's RS485 bus. The two-channel server with
// firmware >= "1010" keeps its two channel names where the protocols are.
struct SYSCFG_RS485 {
    union {
        uint8_t bytes[124];
        struct {
            uint8_t reserved00[12];
            uint8_t bDeviceID[kRs485Entries];   // 0x0c
            uint8_t bDeviceKind[kRs485Entries]; // 0x1c: 0 CAMERA, 1 PTZ
            union {
                uint8_t bProtocol[kRs485Entries]; // 0x2c: 0 NORMAL, 1 P-D
                char szCHName[2][8];              // 0x2c: CH1, CH2 (3 characters used)
            };
            int32_t iBaudRate[kRs485Entries]; // 0x3c
        };
    };
};

// "ALARM" (24 bytes). The two-channel server keeps its video-source bits in
// entry 1 of the DVR's alarm input types.
struct SYSCFG_ALARM {
    union {
        uint8_t bytes[24];
        struct {
            uint8_t reserved00[2];
            uint8_t bPostNumber;  // 0x02: pictures per alarm, 1..10
            uint8_t bAlarmMethod; // 0x03: bit 0 e-mail, bit 1 FTP
            uint8_t reserved04;
            uint8_t bImageResolution; // 0x05: 1 VGA, 2 320x240, 3 160x120
            uint16_t wAlarmDuration;  // 0x06: seconds (0xFFFF AUTO)
            union {
                uint8_t bAlarmInput[16]; // 0x08: DVR family: 0 N.O., 1 N.C., 2 OFF
                struct {
                    uint8_t reserved08;
                    uint8_t bAlarmVideoSource; // 0x09: two-channel server
                };
            };
        };
    };
};

constexpr int kOnlineUsers = 5;

// One entry of "ONLINE" (24 bytes).
struct ONLINE_USER {
    char szName[16];      // 0x00: empty entry when the first byte is 0
    uint32_t dwIPAddress; // 0x10: first octet in the lowest byte
    uint8_t bLevel;       // 0x14
    uint8_t bChannel;     // 0x15: 1-based, 0 the DVR picture
    uint8_t bResolution;  // 0x16: 0 large, 1 middle, 2 small
    uint8_t bQuality;     // 0x17: 0 HIGH, 1 MIDDLE, 2 LOW
};

// "ONLINE" (240 bytes, read only).
struct SYSCFG_ONLINE {
    union {
        uint8_t bytes[240];
        struct {
            ONLINE_USER users[kOnlineUsers];
            uint8_t reserved78[120];
        };
    };
};

constexpr int kDvrChannels = 16;

// "DVRLIVE" (772 bytes): per-channel picture, title and motion settings.
struct SYSCFG_DVRLIVE {
    union {
        uint8_t bytes[772];
        struct {
            uint8_t reserved000[4];
            uint8_t bBrightness[kDvrChannels]; // 0x004
            uint8_t bContrast[kDvrChannels];   // 0x014
            uint8_t bHue[kDvrChannels];        // 0x024
            uint8_t bSaturation[kDvrChannels]; // 0x034
            uint8_t reserved044[16];
            uint8_t bCovert[kDvrChannels]; // 0x054: 0 NO, 1 YES
            uint8_t reserved064[16];
            char chTitle[kDvrChannels][6]; // 0x074: 6 characters, no terminator
            uint8_t reserved0D4[96];
            uint8_t bMotionDetect[kDvrChannels];   // 0x134: 0 OFF, 1 ON
            uint8_t bLS[kDvrChannels];             // 0x144
            uint8_t bSS[kDvrChannels];             // 0x154
            uint8_t bTS[kDvrChannels];             // 0x164
            uint8_t bRE[kDvrChannels];             // 0x174
            uint8_t bMotionArea[kDvrChannels][24]; // 0x184: 12 rows of 2 bytes, a set bit = no detection
        };
    };
};

// "DVROSD" (20 bytes): not interpreted.
struct SYSCFG_DVROSD {
    union {
        uint8_t bytes[20];
    };
};

constexpr int kTimerRows = 7;

// "DVRREC" (132 bytes).
struct SYSCFG_DVRREC {
    union {
        uint8_t bytes[132];
        struct {
            uint8_t reserved00[20];
            uint8_t bRecord[kDvrChannels]; // 0x14: 1 on, 0 off
            uint8_t reserved24[51];
            uint8_t bTimerDay[kTimerRows];    // 0x57: 0 OFF, 1..7 SUN..SAT, 8 MON-FRI, 9 SAT-SUN, 10 DAILY
            uint16_t wTimerStart[kTimerRows]; // 0x5e: hour * 256 + minute
            uint16_t wTimerEnd[kTimerRows];   // 0x6c
            uint8_t reserved7A[10];
        };
    };
};

// "PERI" (16 bytes): the two devices on the two-channel server's RS485 port.
struct SYSCFG_PERI {
    union {
        uint8_t bytes[16];
        struct {
            uint8_t reserved00[2];
            uint8_t bModel[2];    // 0x02: device type codes
            int32_t iBaudRate[2]; // 0x04
            uint8_t bDeviceID[2]; // 0x0c
            uint8_t reserved0E[2];
        };
    };
};

#pragma pack(pop)

#define SYSCFG_CHECK(T, n) static_assert(sizeof(T) == (n) && sizeof(T{}.bytes) == (n), #T " size")
SYSCFG_CHECK(SYSCFG_INF, 44);
SYSCFG_CHECK(SYSCFG_IP, 24);
SYSCFG_CHECK(SYSCFG_SECURE, 196);
SYSCFG_CHECK(SYSCFG_DNS, 12);
SYSCFG_CHECK(SYSCFG_SMTP, 440);
SYSCFG_CHECK(SYSCFG_FTP, 104);
SYSCFG_CHECK(SYSCFG_PPPOE16, 68);
SYSCFG_CHECK(SYSCFG_PPPOE32, 68);
SYSCFG_CHECK(SYSCFG_SYSTEM, 36);
SYSCFG_CHECK(SYSCFG_SNTP, 36);
SYSCFG_CHECK(SYSCFG_IMG, 12);
SYSCFG_CHECK(SYSCFG_RS485, 124);
SYSCFG_CHECK(SYSCFG_ALARM, 24);
SYSCFG_CHECK(SYSCFG_ONLINE, 240);
SYSCFG_CHECK(SYSCFG_DVRLIVE, 772);
SYSCFG_CHECK(SYSCFG_DVROSD, 20);
SYSCFG_CHECK(SYSCFG_DVRREC, 132);
SYSCFG_CHECK(SYSCFG_PERI, 16);
#undef SYSCFG_CHECK
static_assert(sizeof(ONLINE_USER) == 24);

#define SYSCFG_AT(T, f, o) static_assert(offsetof(T, f) == (o), #T "." #f)
SYSCFG_AT(SYSCFG_INF, dwFeature, 0x14);
SYSCFG_AT(SYSCFG_INF, szModelName, 0x18);
SYSCFG_AT(SYSCFG_IP, bIPAddress, 0x04);
SYSCFG_AT(SYSCFG_IP, bNetMask, 0x08);
SYSCFG_AT(SYSCFG_IP, bGateway, 0x0c);
SYSCFG_AT(SYSCFG_IP, wWebPort, 0x10);
SYSCFG_AT(SYSCFG_IP, bIPType, 0x16);
SYSCFG_AT(SYSCFG_IP, bBitRate, 0x17);
SYSCFG_AT(SYSCFG_SECURE, bMaxUser, 0x02);
SYSCFG_AT(SYSCFG_SECURE, szUserName, 0x08);
SYSCFG_AT(SYSCFG_SECURE, szPassword, 0x58);
SYSCFG_AT(SYSCFG_SECURE, bUserLevel, 0xa8);
SYSCFG_AT(SYSCFG_SECURE, iLifeTime, 0xb0);
SYSCFG_AT(SYSCFG_DNS, bAutoDNS, 0x03);
SYSCFG_AT(SYSCFG_DNS, bDNSServer, 0x04);
SYSCFG_AT(SYSCFG_SMTP, bMailVerify, 0x04);
SYSCFG_AT(SYSCFG_SMTP, bDDNSEnable, 0x05);
SYSCFG_AT(SYSCFG_SMTP, szSMTPServer, 0x08);
SYSCFG_AT(SYSCFG_SMTP, szMailFrom, 0x48);
SYSCFG_AT(SYSCFG_SMTP, szDDNSSystemName, 0x58);
SYSCFG_AT(SYSCFG_SMTP, szDDNSUser, 0x68);
SYSCFG_AT(SYSCFG_SMTP, szDDNSPassword, 0x78);
SYSCFG_AT(SYSCFG_SMTP, szAlarmMail, 0x88);
SYSCFG_AT(SYSCFG_SMTP, szDDNSDomain, 0x148);
SYSCFG_AT(SYSCFG_SMTP, szVerifyUser, 0x178);
SYSCFG_AT(SYSCFG_SMTP, szVerifyPassword, 0x198);
SYSCFG_AT(SYSCFG_FTP, szFTPServer, 0x04);
SYSCFG_AT(SYSCFG_FTP, szFTPUser, 0x24);
SYSCFG_AT(SYSCFG_FTP, szFTPPassword, 0x34);
SYSCFG_AT(SYSCFG_FTP, szFTPDirectory, 0x44);
SYSCFG_AT(SYSCFG_FTP, wFTPPort, 0x64);
SYSCFG_AT(SYSCFG_PPPOE16, szPPPoEUser, 0x24);
SYSCFG_AT(SYSCFG_PPPOE16, szPPPoEPassword, 0x34);
SYSCFG_AT(SYSCFG_PPPOE32, szPPPoEUser, 0x04);
SYSCFG_AT(SYSCFG_PPPOE32, szPPPoEPassword, 0x24);
SYSCFG_AT(SYSCFG_SYSTEM, szMailFromExt, 0x04);
SYSCFG_AT(SYSCFG_SYSTEM, szTitle, 0x14);
SYSCFG_AT(SYSCFG_SNTP, cGMTHour, 0x02);
SYSCFG_AT(SYSCFG_SNTP, cGMTMinute, 0x03);
SYSCFG_AT(SYSCFG_SNTP, bTimeZone, 0x05);
SYSCFG_AT(SYSCFG_SNTP, bTimeMode, 0x06);
SYSCFG_AT(SYSCFG_SNTP, szSNTPServer, 0x08);
SYSCFG_AT(SYSCFG_RS485, bDeviceID, 0x0c);
SYSCFG_AT(SYSCFG_RS485, bDeviceKind, 0x1c);
SYSCFG_AT(SYSCFG_RS485, bProtocol, 0x2c);
SYSCFG_AT(SYSCFG_RS485, szCHName, 0x2c);
SYSCFG_AT(SYSCFG_RS485, iBaudRate, 0x3c);
SYSCFG_AT(SYSCFG_ALARM, bPostNumber, 0x02);
SYSCFG_AT(SYSCFG_ALARM, bAlarmMethod, 0x03);
SYSCFG_AT(SYSCFG_ALARM, bImageResolution, 0x05);
SYSCFG_AT(SYSCFG_ALARM, wAlarmDuration, 0x06);
SYSCFG_AT(SYSCFG_ALARM, bAlarmInput, 0x08);
SYSCFG_AT(SYSCFG_ALARM, bAlarmVideoSource, 0x09);
SYSCFG_AT(SYSCFG_DVRLIVE, bBrightness, 0x004);
SYSCFG_AT(SYSCFG_DVRLIVE, bContrast, 0x014);
SYSCFG_AT(SYSCFG_DVRLIVE, bHue, 0x024);
SYSCFG_AT(SYSCFG_DVRLIVE, bSaturation, 0x034);
SYSCFG_AT(SYSCFG_DVRLIVE, bCovert, 0x054);
SYSCFG_AT(SYSCFG_DVRLIVE, chTitle, 0x074);
SYSCFG_AT(SYSCFG_DVRLIVE, bMotionDetect, 0x134);
SYSCFG_AT(SYSCFG_DVRLIVE, bLS, 0x144);
SYSCFG_AT(SYSCFG_DVRLIVE, bSS, 0x154);
SYSCFG_AT(SYSCFG_DVRLIVE, bTS, 0x164);
SYSCFG_AT(SYSCFG_DVRLIVE, bRE, 0x174);
SYSCFG_AT(SYSCFG_DVRLIVE, bMotionArea, 0x184);
SYSCFG_AT(SYSCFG_DVRREC, bRecord, 0x14);
SYSCFG_AT(SYSCFG_DVRREC, bTimerDay, 0x57);
SYSCFG_AT(SYSCFG_DVRREC, wTimerStart, 0x5e);
SYSCFG_AT(SYSCFG_DVRREC, wTimerEnd, 0x6c);
SYSCFG_AT(SYSCFG_PERI, bModel, 0x02);
SYSCFG_AT(SYSCFG_PERI, iBaudRate, 0x04);
SYSCFG_AT(SYSCFG_PERI, bDeviceID, 0x0c);
#undef SYSCFG_AT

// `dwFeature` of the INF section.
inline uint32_t InfFeatureMask(const SYSCFG_INF& inf) {
    return inf.dwFeature;
}
