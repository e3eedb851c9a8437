// The device's configuration sections as fixed-size byte records, fetched and
// written whole. Multi-byte fields are little-endian; the settings window
// interprets the layouts, the core reads only the few fields below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/WinTypes.h"

template <size_t N> struct SysCfgRecord {
    static constexpr size_t kSize = N;
    BYTE bytes[N];
};

struct SYSCFG_INF : SysCfgRecord<44> {};
struct SYSCFG_IP : SysCfgRecord<24> {};
struct SYSCFG_SECURE : SysCfgRecord<196> {};
struct SYSCFG_DNS : SysCfgRecord<12> {};
struct SYSCFG_SMTP : SysCfgRecord<440> {};
struct SYSCFG_FTP : SysCfgRecord<104> {};
struct SYSCFG_PPPOE16 : SysCfgRecord<68> {};
struct SYSCFG_PPPOE32 : SysCfgRecord<68> {};
struct SYSCFG_SYSTEM : SysCfgRecord<36> {};
struct SYSCFG_SNTP : SysCfgRecord<36> {};
struct SYSCFG_IMG : SysCfgRecord<12> {};
struct SYSCFG_RS485 : SysCfgRecord<124> {};
struct SYSCFG_ALARM : SysCfgRecord<24> {};
struct SYSCFG_ONLINE : SysCfgRecord<240> {};
struct SYSCFG_DVRLIVE : SysCfgRecord<772> {};
struct SYSCFG_DVROSD : SysCfgRecord<20> {};
struct SYSCFG_DVRREC : SysCfgRecord<132> {};
struct SYSCFG_PERI : SysCfgRecord<16> {};

// `dwFeature` of the INF section: the device's feature bits at byte 20.
inline DWORD InfFeatureMask(const SYSCFG_INF& inf) {
    const BYTE* p = inf.bytes + 20;
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}
