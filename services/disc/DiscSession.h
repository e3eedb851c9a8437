// One writer, held for one disc check or one burn: libburn finds and grabs
// the drive and writes the session, libisofs reads the last session's tree
// and builds the new one (Rock Ridge and Joliet). Sessions on an
// overwriteable medium (a file-backed "stdio:" drive, DVD+RW, DVD-RAM, BD-RE)
// grow in place: each new session starts past the image, and the volume
// descriptors at block 0 are rewritten to point at it once it is written.
#pragma once

#include "services/disc/DiscMedia.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace burn {
struct burn_drive;
struct burn_drive_info;
} // namespace burn
struct Iso_Image;

// This process's threads by id (from /proc), and those of them that were not
// in an earlier list: libburn starts its writer thread without a handle, so
// this is how a burn finds it to wait for its end.
std::set<std::string> ProcessThreadIds();
std::vector<std::string> ThreadsStartedSince(const std::set<std::string>& before);

struct DiscDriveEntry {
    std::string address; // libburn's drive address
    std::string name;    // what the writer list shows
};

// A file to put into the root folder of the disc.
struct DiscBurnItem {
    std::string discName;  // its name on the disc
    std::string localPath; // the file to read
};

class DiscSession {
  public:
    // libburn and libisofs are set up once per process while any user holds them.
    static bool AcquireLibraries();
    static void ReleaseLibraries();
    // The optical writers the system shows.
    static std::vector<DiscDriveEntry> ScanOpticalDrives();

    DiscSession() = default;
    ~DiscSession();
    DiscSession(const DiscSession&) = delete;
    DiscSession& operator=(const DiscSession&) = delete;

    // Grabs the drive at a libburn address ("/dev/sr0", "stdio:/path").
    bool Open(const std::string& address);
    void Close();
    bool IsOpen() const { return m_drive != nullptr; }

    DiscProbe Probe() const;
    // Free bytes for a new session; 0 without a writable medium.
    int64_t AvailableBytes() const;

    // Whether a new session of sessionBytes has block addresses left after
    // the image on a medium whose sessions grow in place (*recordedBlocks:
    // the size the image records of itself). A medium without an image, or
    // of another kind, says so by its free space alone.
    bool RoomForSession(uint64_t sessionBytes, uint32_t* recordedBlocks) const;

    // Reads the tree of the medium's last session. 0 with *names filled (empty
    // on a blank medium), or an import result (IMPORT_READ_ERROR, ...).
    int ReadLastSessionNames(std::vector<std::string>* names);

    struct BurnRequest {
        std::vector<DiscBurnItem> items;
        std::string volumeId;
        bool closeDisc = false;
        const std::atomic<bool>* abort = nullptr;
        std::function<void(int percent)> progress;
        // Told about a new item that cannot be read (its local path).
        std::function<void(const std::string&)> unreadable;
    };
    struct BurnOutcome {
        int importResult = 0; // non-zero: nothing was burnt
        // The image records a size that leaves no room for the new session
        // after it: nothing was burnt.
        bool noRoom = false;
        uint32_t recordedBlocks = 0;
        // Names the disc already holds in a newer version; the disc keeps those.
        std::vector<std::string> newerOnDisc;
        bool burnRan = false;
        BurnResult burnResult = BurnResult::Ok;
    };
    // Imports the last session, merges the items into it (of two files with
    // the same name the newer one stays) and writes a new session.
    BurnOutcome Burn(const BurnRequest& request);

  private:
    struct Layout {
        bool overwriteable = false;
        bool hasImage = false;
        uint32_t importStart = 0;
        uint32_t recordedBlocks = 0; // the size the grown image records
        uint64_t writeStart = 0;
    };
    bool ReadLayout(Layout* layout) const;
    int Import(const Layout& layout, Iso_Image** image);

    burn::burn_drive_info* m_info = nullptr;
    burn::burn_drive* m_drive = nullptr;
    std::string m_address;
};
