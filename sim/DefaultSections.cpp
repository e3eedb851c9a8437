#include "sim/DefaultSections.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

namespace sim {

void PutLe16(std::vector<uint8_t>& s, int offset, uint16_t v) {
    s[offset] = static_cast<uint8_t>(v & 0xFF);
    s[offset + 1] = static_cast<uint8_t>(v >> 8);
}

void PutLe32(std::vector<uint8_t>& s, int offset, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[offset + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

uint32_t GetLe32(const std::vector<uint8_t>& s, int offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | s[offset + i];
    return v;
}

void PutText(std::vector<uint8_t>& s, int offset, int width, const char* text) {
    std::fill(s.begin() + offset, s.begin() + offset + width, 0);
    const size_t n = std::min(std::strlen(text), static_cast<size_t>(width));
    std::memcpy(s.data() + offset, text, n);
}

SectionSet BuildDefaultSections(const ModelProfile& profile, const SimOptions& options, uint16_t webPort) {
    SectionSet s;
    for (int i = 0; i < kSectionCount; ++i)
        s[i].assign(i == kSecONLINE ? 0 : SectionAt(i).size, 0);
    const bool dvr = profile.family == ModelFamily::Dvr;

    // INF: feature bits (linked devices and the hot-point key variant) and the model text.
    PutLe32(s[kSecINF], field::kInfFeature, dvr ? 0x3u : 0x0u);
    PutText(s[kSecINF], field::kInfModelName, 8, profile.modelName);

    // IP: static address, this web port, bit rate MAX.
    auto& ip = s[kSecIP];
    // The address the device listens on, unless it listens on every address.
    uint8_t addr[4] = {127, 0, 0, 1};
    in_addr bound{};
    if (::inet_pton(AF_INET, options.bindAddress.c_str(), &bound) == 1 && bound.s_addr != 0)
        std::memcpy(addr, &bound.s_addr, 4);
    const uint8_t mask[4] = {255, 0, 0, 0}, gw[4] = {127, 0, 0, 254};
    std::memcpy(&ip[field::kIpAddress], addr, 4);
    std::memcpy(&ip[field::kIpNetMask], mask, 4);
    std::memcpy(&ip[field::kIpGateway], gw, 4);
    PutLe16(ip, field::kIpWebPort, webPort);
    ip[field::kIpType] = 0;
    ip[field::kIpBitRate] = 4;

    // SECURE: the accounts and the user limit.
    auto& sec = s[kSecSECURE];
    sec[field::kSecureMaxUser] = static_cast<uint8_t>(std::clamp(options.maxUsers, 1, 255));
    for (int i = 0; i < field::kSecureSlots; ++i) {
        if (i < static_cast<int>(options.accounts.size())) {
            const SimAccount& a = options.accounts[i];
            PutText(sec, field::kSecureNames + i * 16, 16, a.user.c_str());
            PutText(sec, field::kSecurePasswords + i * 16, 16, a.password.c_str());
            sec[field::kSecureLevels + i] = static_cast<uint8_t>(a.level);
            PutLe32(sec, field::kSecureLifetimes + i * 4, static_cast<uint32_t>(a.lifetimeMinutes));
        } else {
            PutLe32(sec, field::kSecureLifetimes + i * 4, static_cast<uint32_t>(-1));
        }
    }

    // DNS: automatic.
    s[kSecDNS][3] = 1;
    const uint8_t dns[4] = {127, 0, 0, 53};
    std::memcpy(&s[kSecDNS][4], dns, 4);

    // SMTP: a mail server and DDNS off.
    auto& smtp = s[kSecSMTP];
    PutText(smtp, 0x08, 64, "mail.example.test");
    PutText(smtp, 0x48, 16, "dvr@example.tes");
    PutText(smtp, 0x58, 16, "dyndns");
    PutText(smtp, 0x68, 16, "quennet");
    PutText(smtp, 0x148, 48, "quennet.example.test");
    // One alarm recipient, in the second slot (the first is empty).
    PutText(smtp, 0x88 + 48, 48, "alarm <alarm@example.test>");

    // FTP.
    PutText(s[kSecFTP], 0x04, 32, "ftp.example.test");
    PutText(s[kSecFTP], 0x44, 32, "/alarm");
    PutLe16(s[kSecFTP], 0x64, 21);

    // SYSTEM: the title.
    char title[17];
    std::snprintf(title, sizeof title, "%s", dvr ? "QUENNET" : "QUENNET-VS");
    PutText(s[kSecSYSTEM], field::kSystemTitle, 16, title);

    // The sender is "dvr@example.test": its 16th character is kept in the
    // DVRs' SNTP server field and in the servers' and the camera's SYSTEM
    // continuation (before the title's bytes).
    if (dvr)
        PutText(s[kSecSNTP], 0x08, 28, "t");
    else
        PutText(s[kSecSYSTEM], 0x04, 16, "t");

    // SNTP: GMT (zone 26, "Greenwich Mean Time"), set by the user.
    s[kSecSNTP][0x05] = 26;
    s[kSecSNTP][0x06] = 0;

    // RS485: two PTZ cameras on the bus (id 1 normal protocol, id 2 P-D).
    auto& rs = s[kSecRS485];
    for (int i = 0; i < field::kRs485Entries; ++i)
        PutLe32(rs, field::kRs485BaudRates + 4 * i, 2400);
    rs[field::kRs485Ids + 0] = 1;
    rs[field::kRs485Kinds + 0] = 1;
    rs[field::kRs485Protocols + 0] = 0;
    rs[field::kRs485Ids + 1] = 2;
    rs[field::kRs485Kinds + 1] = 1;
    rs[field::kRs485Protocols + 1] = 1;
    if (profile.family == ModelFamily::TwoChannelServer) {
        PutText(rs, 0x2c, 8, "CH1");
        PutText(rs, 0x34, 8, "CH2");
    }

    // ALARM.
    auto& alarm = s[kSecALARM];
    alarm[0x02] = 1;
    alarm[0x03] = 0;
    alarm[0x05] = 1;
    PutLe16(alarm, 0x06, dvr ? 5 : 3);
    if (profile.family == ModelFamily::TwoChannelServer)
        alarm[0x09] = 12;

    // DVR sections: picture values, titles, recording on.
    if (dvr) {
        auto& live = s[kSecDVRLIVE];
        for (int ch = 0; ch < 16; ++ch) {
            live[0x004 + ch] = 128;
            live[0x014 + ch] = 128;
            live[0x024 + ch] = 128;
            live[0x034 + ch] = 128;
            char name[8];
            std::snprintf(name, sizeof name, "CAM%02d ", ch + 1);
            std::memcpy(&live[0x074 + ch * 6], name, 6);
            live[0x144 + ch] = 2;
            live[0x154 + ch] = 2;
            live[0x164 + ch] = 2;
            live[0x174 + ch] = 2;
        }
        // Motion detection on channel 1, its top row left out of the area.
        live[0x134] = 1;
        live[0x184] = 0xFF;
        live[0x185] = 0xFF;
        auto& rec = s[kSecDVRREC];
        for (int ch = 0; ch < 16; ++ch)
            rec[0x14 + ch] = 1;
        // Timer row 1: MON-FRI 09:00 to 18:00; the other rows OFF.
        rec[0x57] = 8;
        PutLe16(rec, 0x5e, 0x0900);
        PutLe16(rec, 0x6c, 0x1200);
    } else {
        // PERI: a camera on port 1 and a PTZ camera on port 2.
        auto& peri = s[kSecPERI];
        peri[field::kPeriModels + 0] = 0;
        peri[field::kPeriModels + 1] = 8;
        PutLe32(peri, field::kPeriBaudRates, 9600);
        PutLe32(peri, field::kPeriBaudRates + 4, 9600);
        peri[field::kPeriIds + 0] = 1;
        peri[field::kPeriIds + 1] = 2;
    }
    return s;
}

} // namespace sim
