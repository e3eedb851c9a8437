// What the disc writer decides from what a drive reports, and the texts it
// shows: pure functions, so each rule has a table test.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Media kinds of the disc writer.
constexpr int MEDIA_KIND_NONE = 0;
constexpr int MEDIA_KIND_CD = 1;
constexpr int MEDIA_KIND_DVD = 0xC001C;
constexpr int MEDIA_KIND_NOT_WRITABLE = 1024;

// What the drive reports about its medium (libburn's drive role, disc status
// and profile number), and whether the target file of a file-backed drive may
// be written by this user.
struct DiscProbe {
    int role = 0;    // 0 no medium at all, 1 optical drive, 2..5 file-backed drive
    int status = 0;  // libburn's burn_disc_status
    int profile = 0; // MMC profile, 0xffff for a file
    bool targetWritable = true;
};

// NONE, CD, DVD (also DVD-like: BD and file-backed drives) or NOT_WRITABLE.
int MediaKindOf(const DiscProbe& probe);
// A medium whose blocks may be rewritten (file-backed drives, DVD-RAM,
// DVD+RW, DVD-RW restricted overwrite, BD-RE): its sessions grow in place.
bool IsOverwriteableMedium(int role, int profile);

constexpr uint32_t DISC_BLOCK_SIZE = 2048;
// The first session on an overwriteable medium starts here, so that the
// volume descriptors written at block 0 after each session never cover data.
constexpr uint32_t GROW_FIRST_BLOCK = 32;
constexpr uint32_t GROW_DESCRIPTOR_BYTES = 64 * 1024;

// The volume space size (in blocks) of an ISO 9660 primary volume descriptor,
// block 16 of an image; 0 when the block is none.
uint32_t IsoVolumeSpaceSize(std::span<const uint8_t> block16);
// Block addresses of an image are 32 bits wide: no block of a session may
// lie at or past this one.
constexpr uint64_t ISO_BLOCK_LIMIT = uint64_t(1) << 32;
// Where the next session of a grown image starts: the end of the image
// rounded up to 32 blocks, never below GROW_FIRST_BLOCK. A recorded size
// near the top of the block range gives a start at or past ISO_BLOCK_LIMIT.
uint64_t NextGrowStart(uint32_t volumeBlocks);
// Whether a session of sessionBytes that starts at startBlock ends within
// the block addresses an image can have.
bool GrowSessionFits(uint64_t startBlock, uint64_t sessionBytes);

// The part after the last "/".
std::string DiscFilePart(const std::string& path);
// The name ends with ".dvr" in any letter case.
bool HasDvrExtension(const std::string& name);
// Two names on a disc are the same file when they are equal without case.
bool IsSameDiscName(const std::string& a, const std::string& b);
// Whether a name already on the disc keeps a new file's name from being used:
// it begins with the new name, without regard to case.
bool IsDiscNameTaken(const std::string& onDisc, const std::string& newName);

// "Write CD Error : ..." for a burn result (1..7, others unknown); empty for 0.
std::string BurnResultText(int result);
// What a burn ended with (BURN_RESULT_OK, _FAILED, _USER_ABORTED); the number
// is the burn result BurnResultText reads.
enum class BurnResult : int {
    Ok = 0,
    Failed = 3,
    UserAborted = 6,
};
// "There was ... while importing the track!" for an import result (1..5).
std::string ImportErrorText(int result);
constexpr int IMPORT_GENERIC_ERROR = 1;
constexpr int IMPORT_READ_ERROR = 3;
constexpr int IMPORT_FILESYSTEM_ERROR = 4;
