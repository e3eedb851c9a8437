// The disk list of a DVR ("/GetDvrHDD.cgi") and the names of its disks. The
// Search List page, the Network Backup page and the playback search fill
// their disk lists by these rules: one entry per present disk, in ascending
// disk number; requests carry the disk number, windows keep the list index.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

constexpr size_t kDiskMapBytes = 32;      // disk n present: bit (n mod 8) of byte (n div 8)
constexpr size_t kDiskReplyBuffer = 1024; // reply buffer of "/GetDvrHDD.cgi"
constexpr int kMaxDiskNumber = 255;

struct DvrDiskMap {
    std::array<BYTE, kDiskMapBytes> byDiskMap{};
    BYTE bFlag = 0; // byte 32 of the reply; kept, it changes no name

    bool IsPresent(int diskNumber) const;
    // The present disk numbers, ascending: index i is the i-th list entry.
    std::vector<int> PresentDisks() const;
};

// Reads the first 33 bytes of a reply; bytes the reply does not carry count as 0.
DvrDiskMap ParseDvrDiskReply(const BYTE* reply, size_t length);

// "MASTER1", "SLAVE1", "MASTER2", "SLAVE2" for disks 0..3, "EXT-%.2d" of n - 3
// above; empty outside 0..255.
std::string DiskName(int diskNumber);
// The disk number a name stands for (the inverse of DiskName); none for any
// other text.
std::optional<int> DiskNumberFromName(std::string_view name);

// Asks the device for its disk list; none when the request fails. A reply
// that ended before its announced length gives none as well (a part of the
// map would leave disks out unseen), and sets *lpfCut when given, so that the
// window can say why no disk is listed.
std::optional<DvrDiskMap> FetchDvrDiskMap(bool* lpfCut = nullptr);
// What a window says when FetchDvrDiskMap gave none: the message id of a
// reply that ended early when fCut, else that of a list that could not be
// read (no answer, a reset, an error status, no whole HTTP head).
unsigned DiskListFailureText(bool fCut);
