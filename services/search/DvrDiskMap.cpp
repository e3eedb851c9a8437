/*
 * Decodes the disk reply into a bitmap of disk numbers 0..255 and maps each number to its display
 * name and back. FetchDvrDiskMap sends the request, refuses a cut or failed reply and hands a
 * whole one to ParseDvrDiskReply.
 */
#include "services/search/DvrDiskMap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/net/CGICommandTable.h"
#include "res/strings/MessageIds.h"
#include "services/search/DeviceRequest.h"

bool DvrDiskMap::IsPresent(int diskNumber) const {
    if (diskNumber < 0 || diskNumber > kMaxDiskNumber)
        return false;
    // Disk 10, for instance, is bit 2 of byte 1.
    return (byDiskMap[size_t(diskNumber) / 8] >> (diskNumber % 8)) & 1;
}

std::vector<int> DvrDiskMap::PresentDisks() const {
    std::vector<int> disks;
    for (int n = 0; n <= kMaxDiskNumber; ++n)
        if (IsPresent(n))
            disks.push_back(n);
    return disks;
}

DvrDiskMap ParseDvrDiskReply(const BYTE* reply, size_t length) {
    DvrDiskMap map;
    if (!reply)
        return map;
    // A reply shorter than 32 bytes leaves the remaining map bytes zero, so those disks read as
    // absent.
    std::memcpy(map.byDiskMap.data(), reply, std::min(length, kDiskMapBytes));
    // Byte 32 is read only when the reply carries it; otherwise bFlag stays 0.
    if (length > kDiskMapBytes)
        map.bFlag = reply[kDiskMapBytes];
    return map;
}

std::string DiskName(int diskNumber) {
    static constexpr const char* kFixed[] = {"MASTER1", "SLAVE1", "MASTER2", "SLAVE2"};
    if (diskNumber < 0 || diskNumber > kMaxDiskNumber)
        return {};
    if (diskNumber < 4)
        return kFixed[diskNumber];
    char text[16];
    // Disk 4 gives "EXT-01" and disk 255 gives "EXT-252".
    std::snprintf(text, sizeof text, "EXT-%.2d", diskNumber - 3);
    return text;
}

// Compares against all 256 generated names, so only the exact spelling matches: "EXT-1" is not
// disk 4.
std::optional<int> DiskNumberFromName(std::string_view name) {
    for (int n = 0; n <= kMaxDiskNumber; ++n)
        if (DiskName(n) == name)
            return n;
    return std::nullopt;
}

std::optional<DvrDiskMap> FetchDvrDiskMap(bool* lpfCut) {
    BYTE reply[kDiskReplyBuffer] = {};
    DWORD length = sizeof reply;
    const SessionReply sent = SendSessionRequestForReply(SessionRequest(CGI_GETDVRHDD), reply, &length);
    if (lpfCut)
        *lpfCut = sent == SessionReply::Cut;
    if (sent != SessionReply::Whole)
        return std::nullopt;
    // The reported length is clamped to the buffer, so the parser never reads past reply.
    return ParseDvrDiskReply(reply, std::min<size_t>(length, sizeof reply));
}

unsigned DiskListFailureText(bool fCut) {
    return fCut ? IDS_DISK_LIST_CUT : IDS_DISK_LIST_UNREAD;
}
