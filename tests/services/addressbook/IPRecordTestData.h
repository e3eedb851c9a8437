// "IPRecord.dat" records built byte by byte, for the file's and the address
// book dialog's suites.
#pragma once

#include "services/addressbook/IPRecordFile.h"

#include <string>

namespace addressbooktest {

// One 400-byte record: user, address, comment and port behind their markers.
inline std::string Record(const std::string& user, const std::string& ip, const std::string& comment,
                          WORD port, DWORD ipMarker = IP_RECORD_CHECK_IP) {
    std::string r(IP_RECORD_SIZE, '\0');
    auto put32 = [&](size_t at, DWORD v) {
        for (int i = 0; i < 4; ++i)
            r[at + size_t(i)] = char(v >> (8 * i));
    };
    put32(0, IP_RECORD_CHECK_USER);
    r.replace(4, user.size(), user);
    put32(132, ipMarker);
    r.replace(136, ip.size(), ip);
    put32(264, IP_RECORD_CHECK_COMMENT);
    r.replace(268, comment.size(), comment);
    r[396] = char(port & 0xFF);
    r[397] = char(port >> 8);
    return r;
}

} // namespace addressbooktest
