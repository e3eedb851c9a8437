/*
 * Turns a drive's reported role, status and profile into a media kind. Computes where a grown
 * session may start and whether it fits within 32-bit block addresses. Matches disc file names and
 * words the result texts. Every function depends only on its arguments.
 */
#include "services/disc/DiscMedia.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// libburn's disc states.
constexpr int kStatusUnready = 0;
constexpr int kStatusBlank = 1;
constexpr int kStatusEmpty = 2;
constexpr int kStatusAppendable = 3;
constexpr int kStatusFull = 4;

// 0x08 is in both profile lists, but MediaKindOf checks read-only profiles first, so it never
// counts as CD.
bool IsCdProfile(int p) {
    return p == 0x08 || p == 0x09 || p == 0x0a;
}
bool IsReadOnlyProfile(int p) {
    return p == 0x08 || p == 0x10 || p == 0x40;
}

// Indexed by burn result; entry 0 is empty for success.
constexpr const char* kBurnResults[] = {
    "",
    "Write CD Error : unknown CD format",
    "Write CD Error : invalid drive",
    "Write CD Error : burn failed",
    "Write CD Error : function not allowed",
    "Write CD Error : drive not allowed",
    "Write CD Error : user aborted",
    "Write CD Error : bad message file",
};
constexpr const char* kImportResults[] = {
    "an unknown error", "a generic error",    "a drive error",
    "a read error",     "a filesystem error", "an invalid track number",
};

} // namespace

// Example: role 1, status 3 (appendable) and profile 0x09 give CD. Role 2 with status 4 (full) and
// profile 0xffff is overwriteable and gives DVD. Any role with status 2 gives NONE.
int MediaKindOf(const DiscProbe& probe) {
    if (probe.role == 0 || probe.status == kStatusEmpty || probe.status == kStatusUnready)
        return MEDIA_KIND_NONE;
    // Role 4: a file-backed drive on a target opened for reading only.
    if (probe.role == 4 || !probe.targetWritable || IsReadOnlyProfile(probe.profile))
        return MEDIA_KIND_NOT_WRITABLE;
    if (probe.status != kStatusBlank && probe.status != kStatusAppendable) {
        // A closed disc, or one the drive cannot use; an overwriteable medium
        // reported full may still be written over.
        if (!(probe.status == kStatusFull && IsOverwriteableMedium(probe.role, probe.profile)))
            return MEDIA_KIND_NOT_WRITABLE;
    }
    return IsCdProfile(probe.profile) ? MEDIA_KIND_CD : MEDIA_KIND_DVD;
}

bool IsOverwriteableMedium(int role, int profile) {
    if (role >= 2)
        return true;
    return profile == 0x12 || profile == 0x13 || profile == 0x1a || profile == 0x43;
}

// Accepted only for a block of at least 88 bytes with type 1, identifier "CD001" and version 1.
uint32_t IsoVolumeSpaceSize(std::span<const uint8_t> block16) {
    if (block16.size() < 88 || block16[0] != 1 || std::memcmp(block16.data() + 1, "CD001", 5) != 0 ||
        block16[6] != 1)
        return 0;
    // Both-byte-order field: little-endian half first.
    return uint32_t(block16[80]) | uint32_t(block16[81]) << 8 | uint32_t(block16[82]) << 16 |
           uint32_t(block16[83]) << 24;
}

// Example: 1000 blocks round up to 1024, and 0 blocks give 32. 0xFFFFFFF0 rounds to 2^32, which is
// reachable because the sum is done in 64 bits.
uint64_t NextGrowStart(uint32_t volumeBlocks) {
    const uint64_t rounded = (uint64_t(volumeBlocks) + 31) / 32 * 32;
    return std::max<uint64_t>(rounded, GROW_FIRST_BLOCK);
}

// Bytes round up to whole blocks, so 4097 bytes take 3. Comparing against the room left avoids
// overflowing startBlock + blocks.
bool GrowSessionFits(uint64_t startBlock, uint64_t sessionBytes) {
    if (startBlock >= ISO_BLOCK_LIMIT)
        return false;
    const uint64_t blocks = sessionBytes / DISC_BLOCK_SIZE + (sessionBytes % DISC_BLOCK_SIZE != 0);
    return blocks <= ISO_BLOCK_LIMIT - startBlock;
}

std::string DiscFilePart(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name shorter than four characters never matches.
bool HasDvrExtension(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return tail == ".DVR";
}

bool IsSameDiscName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsDiscNameTaken(const std::string& onDisc, const std::string& newName) {
    // Compared without case over the length of the new name: a name on the
    // disc that begins with it ("CH01_0001.dvr.old" for "CH01_0001.dvr")
    // takes it as well.
    return onDisc.size() >= newName.size() && IsSameDiscName(onDisc.substr(0, newName.size()), newName);
}

// Negative or past-the-table results give the generic unknown-error text.
std::string BurnResultText(int result) {
    if (result >= 0 && result < int(std::size(kBurnResults)))
        return kBurnResults[result];
    return "Write CD Error : unknown error";
}

// Out-of-range results, and 0, use entry 0 ("an unknown error").
std::string ImportErrorText(int result) {
    const char* what =
        result >= 0 && result < int(std::size(kImportResults)) ? kImportResults[result] : kImportResults[0];
    return std::string("There was ") + what + " while importing the track!";
}
