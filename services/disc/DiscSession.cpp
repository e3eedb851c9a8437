/*
 * Wraps libburn and libisofs for the disc writer. Both libraries are set up once for all users
 * through a counted, locked reference (AcquireLibraries/ReleaseLibraries), which must be held
 * around every other call. A DiscSession grabs one drive with Open and lets it go with Close or
 * its destructor. In between, Probe and ReadLayout describe the medium, ReadLastSessionNames
 * imports the last session's tree, and Burn merges new files into that tree and writes it as a new
 * session, polling progress and the abort flag. On overwriteable media the image grows in place,
 * and the descriptors at block 0 are rewritten last.
 */
#include "services/disc/DiscSession.h"

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace burn;

namespace {

// Guards the process-wide user count; the count leaving 0 or returning to 0 is what initialises or
// finishes both libraries.
std::mutex g_libraryLock;
int g_libraryUsers = 0;

constexpr auto kPollInterval = std::chrono::milliseconds(50);

// The medium, read block by block through the grabbed drive.
int SourceOpen(IsoDataSource*) {
    return ISO_SUCCESS;
}
int SourceClose(IsoDataSource*) {
    return ISO_SUCCESS;
}
// Reads one 2048-byte block at lba. A short read or any error counts as a data-source failure,
// which ImportResultOf turns into a read error.
int SourceReadBlock(IsoDataSource* src, uint32_t lba, uint8_t* buffer) {
    auto* drive = static_cast<burn_drive*>(src->data);
    off_t count = 0;
    // bit1: a read error is our result, not a message of the library.
    const int r = burn_read_data(drive, off_t(lba) * DISC_BLOCK_SIZE, reinterpret_cast<char*>(buffer),
                                 DISC_BLOCK_SIZE, &count, 2);
    return r > 0 && count == DISC_BLOCK_SIZE ? ISO_SUCCESS : int(ISO_DATA_SOURCE_FAILURE);
}
void SourceFree(IsoDataSource*) {}

// The caller owns the single reference. data points at the grabbed drive, which SourceFree leaves
// alone, so the drive stays with the DiscSession.
IsoDataSource* NewDriveSource(burn_drive* drive) {
    // libisofs frees the record with free() when its last user lets it go.
    auto* src = static_cast<IsoDataSource*>(std::calloc(1, sizeof(IsoDataSource)));
    if (!src)
        return nullptr;
    src->version = 0;
    src->refcount = 1;
    src->open = SourceOpen;
    src->close = SourceClose;
    src->read_block = SourceReadBlock;
    src->free_data = SourceFree;
    src->data = drive;
    return src;
}

int ImportResultOf(int isoError) {
    // Every code not listed becomes a generic import error.
    switch (unsigned(isoError)) {
    case ISO_DATA_SOURCE_SORRY:
    case ISO_DATA_SOURCE_MISHAP:
    case ISO_DATA_SOURCE_FAILURE:
    case ISO_DATA_SOURCE_FATAL:
    case ISO_FILE_READ_ERROR:
        return IMPORT_READ_ERROR;
    case ISO_WRONG_PVD:
    case ISO_WRONG_RR:
    case ISO_WRONG_ECMA119:
    case ISO_UNSUPPORTED_ECMA119:
        return IMPORT_FILESYSTEM_ERROR;
    default:
        return IMPORT_GENERIC_ERROR;
    }
}

// The children of a folder, as a list, so that nodes may be removed while it is walked.
std::vector<IsoNode*> Children(IsoDir* dir) {
    // Empty when the folder cannot be listed.
    std::vector<IsoNode*> nodes;
    IsoDirIter* iter = nullptr;
    if (iso_dir_get_children(dir, &iter) < 0)
        return nodes;
    IsoNode* node = nullptr;
    while (iso_dir_iter_next(iter, &node) == 1)
        nodes.push_back(node);
    iso_dir_iter_free(iter);
    return nodes;
}

// The path of a "stdio:" address that names a file (not "/dev/fd/N"), else empty.
std::string StdioFilePath(const std::string& address) {
    // Example: "stdio:/tmp/b.iso" gives "/tmp/b.iso"; "stdio:/dev/fd/3", "stdio:" and "/dev/sr0"
    // give "".
    static const std::string prefix = "stdio:";
    if (address.compare(0, prefix.size(), prefix) != 0)
        return {};
    const std::string path = address.substr(prefix.size());
    if (path.empty() || path.compare(0, 8, "/dev/fd/") == 0)
        return {};
    return path;
}

// Waits (bounded) until the given threads have ended.
void WaitForThreadsToEnd(const std::vector<std::string>& ids) {
    // At most 1000 rounds of 10 ms, about ten seconds; after that it returns with the threads
    // still alive. A thread counts as alive while its /proc/self/task entry exists.
    for (int tries = 0; tries < 1000; ++tries) {
        bool alive = false;
        for (const std::string& id : ids)
            alive = alive || ::access(("/proc/self/task/" + id).c_str(), F_OK) == 0;
        if (!alive)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// An existing target needs write access itself; a new one needs it on its folder. For example,
// "a.iso" checks "." and "/a.iso" checks "/".
bool MayWriteTarget(const std::string& path) {
    if (::access(path.c_str(), F_OK) == 0)
        return ::access(path.c_str(), W_OK) == 0;
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return ::access(folder.c_str(), W_OK) == 0;
}

} // namespace

// Thread ids of this process as /proc/self/task names, skipping the dot entries; empty when the
// folder cannot be opened.
std::set<std::string> ProcessThreadIds() {
    std::set<std::string> ids;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                ids.insert(entry->d_name);
        ::closedir(dir);
    }
    return ids;
}

// Ids present now but not in before; used to find the thread that a library call has just started.
std::vector<std::string> ThreadsStartedSince(const std::set<std::string>& before) {
    std::vector<std::string> added;
    for (const std::string& id : ProcessThreadIds())
        if (before.count(id) == 0)
            added.push_back(id);
    return added;
}

// Only the first user initialises. A failed libisofs start undoes libburn's, and any failure
// leaves the count unchanged. The "NEVER" severities keep both libraries from queueing or printing
// messages.
bool DiscSession::AcquireLibraries() {
    std::lock_guard lock(g_libraryLock);
    if (g_libraryUsers == 0) {
        if (!burn_initialize())
            return false;
        char none[] = "NEVER";
        char prefix[] = "quennet : ";
        burn_msgs_set_severities(none, none, prefix);
        // A file-backed drive on a target opened read-only reports a full medium.
        burn_allow_drive_role_4(1);
        if (iso_init() < 0) {
            burn_finish();
            return false;
        }
        char isoNone[] = "NEVER";
        char isoPrefix[] = "quennet";
        iso_set_msgs_severities(isoNone, isoNone, isoPrefix);
    }
    ++g_libraryUsers;
    return true;
}

// Unmatched releases are ignored. The last user finishes libisofs before libburn, the reverse of
// start-up.
void DiscSession::ReleaseLibraries() {
    std::lock_guard lock(g_libraryLock);
    if (g_libraryUsers > 0 && --g_libraryUsers == 0) {
        iso_finish();
        burn_finish();
    }
}

std::vector<DiscDriveEntry> DiscSession::ScanOpticalDrives() {
    std::vector<DiscDriveEntry> drives;
    burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    // The scan runs on a thread of the library: ask again until it is done.
    int r = 0;
    // Up to 600 tries 50 ms apart, about 30 seconds. A negative result, or a scan still running
    // after that, gives an empty list.
    for (int tries = 0; tries < 600 && (r = burn_drive_scan(&infos, &count)) == 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (r <= 0 || !infos)
        return drives;
    for (unsigned int i = 0; i < count; ++i) {
        char adr[BURN_DRIVE_ADR_LEN] = {};
        // A drive whose address cannot be read is left out; the others are named "vendor product
        // (address)".
        if (burn_drive_d_get_adr(infos[i].drive, adr) > 0) {
            std::string name = std::string(infos[i].vendor) + " " + infos[i].product;
            drives.push_back({adr, name + " (" + adr + ")"});
        }
        // Scanned drives stay occupied until they are let go.
        burn_drive_info_forget(&infos[i], 0);
    }
    burn_drive_info_free(infos);
    return drives;
}

DiscSession::~DiscSession() {
    Close();
}

bool DiscSession::Open(const std::string& address) {
    // Any drive held before is let go first.
    Close();
    // libburn takes a writable, zero-terminated address, hence the copy.
    std::vector<char> adr(address.begin(), address.end());
    adr.push_back('\0');
    // The final 1 asks libburn to load the medium while grabbing the drive.
    if (burn_drive_scan_and_grab(&m_info, adr.data(), 1) <= 0 || !m_info) {
        m_info = nullptr;
        return false;
    }
    m_drive = m_info[0].drive;
    m_address = address;
    return true;
}

// Releases the drive without eject, then frees the info. Both pointers are cleared, so a second
// Close, as from the destructor, does nothing.
void DiscSession::Close() {
    if (m_drive)
        burn_drive_release(m_drive, 0);
    if (m_info)
        burn_drive_info_free(m_info);
    m_drive = nullptr;
    m_info = nullptr;
}

// Without a drive the defaults come back, with role 0, which MediaKindOf reads as no medium. Write
// access to the target is checked only for file-backed drives that have a file path.
DiscProbe DiscSession::Probe() const {
    DiscProbe probe;
    if (!m_drive)
        return probe;
    probe.role = burn_drive_get_drive_role(m_drive);
    probe.status = int(burn_disc_get_status(m_drive));
    char name[80] = {};
    int profile = 0;
    if (burn_disc_get_profile(m_drive, &profile, name) > 0)
        probe.profile = profile;
    const std::string path = StdioFilePath(m_address);
    if (probe.role >= 2 && !path.empty())
        probe.targetWritable = MayWriteTarget(path);
    return probe;
}

// Zero without a drive and for any non-positive answer.
int64_t DiscSession::AvailableBytes() const {
    if (!m_drive)
        return 0;
    burn_write_opts* opts = burn_write_opts_new(m_drive);
    const off_t space = burn_disc_available_space(m_drive, opts);
    burn_write_opts_free(opts);
    return space > 0 ? int64_t(space) : 0;
}

// Three cases. Overwriteable media: block 16 is read for the recorded image size, import starts at
// 0 and writing starts at NextGrowStart; an unreadable block 16 means no image, so writing starts
// at block 32. Appendable discs: import starts at the last session's start (msc1) and writing at
// the next writable address. Anything else leaves the Layout as given. Returns false only when an
// appendable disc's addresses cannot be read.
bool DiscSession::ReadLayout(Layout* layout) const {
    const DiscProbe probe = Probe();
    layout->overwriteable = IsOverwriteableMedium(probe.role, probe.profile);
    if (layout->overwriteable) {
        char block[DISC_BLOCK_SIZE];
        off_t count = 0;
        uint32_t size = 0;
        if (burn_read_data(m_drive, 16 * off_t(DISC_BLOCK_SIZE), block, DISC_BLOCK_SIZE, &count, 2) > 0 &&
            count == DISC_BLOCK_SIZE)
            size = IsoVolumeSpaceSize({reinterpret_cast<const uint8_t*>(block), DISC_BLOCK_SIZE});
        layout->hasImage = size > 0;
        layout->importStart = 0;
        layout->recordedBlocks = size;
        layout->writeStart = NextGrowStart(size);
        return true;
    }
    if (probe.status == BURN_DISC_APPENDABLE) {
        int msc1 = 0;
        if (burn_disc_get_msc1(m_drive, &msc1) <= 0)
            return false;
        burn_write_opts* opts = burn_write_opts_new(m_drive);
        int lba = 0, nwa = 0;
        const int r = burn_disc_track_lba_nwa(m_drive, opts, 0, &lba, &nwa);
        burn_write_opts_free(opts);
        if (r <= 0)
            return false;
        layout->hasImage = true;
        layout->importStart = uint32_t(msc1);
        layout->writeStart = uint32_t(nwa);
    }
    return true;
}

// Only an overwriteable medium with an image is checked here; everything else reports room, since
// its space is checked through AvailableBytes. recordedBlocks receives the image size for the
// message.
bool DiscSession::RoomForSession(uint64_t sessionBytes, uint32_t* recordedBlocks) const {
    Layout layout;
    *recordedBlocks = 0;
    if (!m_drive || !ReadLayout(&layout) || !layout.overwriteable || !layout.hasImage)
        return true;
    *recordedBlocks = layout.recordedBlocks;
    return GrowSessionFits(layout.writeStart, sessionBytes);
}

// On 0, *image is a new reference that the caller must unref. On failure it is null and everything
// made here is let go. Without an earlier image the tree stays empty.
int DiscSession::Import(const Layout& layout, IsoImage** image) {
    *image = nullptr;
    IsoImage* img = nullptr;
    if (iso_image_new("QNBackup", &img) < 0)
        return IMPORT_GENERIC_ERROR;
    if (layout.hasImage) {
        IsoDataSource* src = NewDriveSource(m_drive);
        IsoReadOpts* opts = nullptr;
        if (!src || iso_read_opts_new(&opts, 0) < 0) {
            if (src)
                iso_data_source_unref(src);
            iso_image_unref(img);
            return IMPORT_GENERIC_ERROR;
        }
        iso_read_opts_set_start_block(opts, layout.importStart);
        IsoReadImageFeatures* features = nullptr;
        const int r = iso_image_import(img, src, opts, &features);
        iso_read_opts_free(opts);
        iso_data_source_unref(src); // the image keeps its own reference
        if (features)
            iso_read_image_features_destroy(features);
        if (r < 0) {
            iso_image_unref(img);
            return ImportResultOf(r);
        }
    }
    *image = img;
    return 0;
}

// Only names in the root folder are listed; a layout that cannot be read is reported as a read
// error.
int DiscSession::ReadLastSessionNames(std::vector<std::string>* names) {
    names->clear();
    if (!m_drive)
        return IMPORT_GENERIC_ERROR;
    Layout layout;
    if (!ReadLayout(&layout))
        return IMPORT_READ_ERROR;
    IsoImage* image = nullptr;
    const int r = Import(layout, &image);
    if (r != 0)
        return r;
    for (IsoNode* node : Children(iso_image_get_root(image)))
        names->push_back(iso_node_get_name(node));
    iso_image_unref(image);
    return 0;
}

// The outcome fields are set before each early return: no drive is a failed burn that ran, an
// unreadable layout is an import error, and a start past the block range is no room. After that,
// the earlier tree is imported, the items are merged into it and it is written, with burnRan false
// whenever no session was attempted.
DiscSession::BurnOutcome DiscSession::Burn(const BurnRequest& request) {
    BurnOutcome outcome;
    Layout layout;
    if (!m_drive)
        return outcome.burnRan = true, outcome.burnResult = BurnResult::Failed, outcome;
    if (!ReadLayout(&layout))
        return outcome.importResult = IMPORT_READ_ERROR, outcome;
    // A new session starts after the image, never inside it: a recorded size
    // that leaves no block address after it refuses the burn.
    outcome.recordedBlocks = layout.recordedBlocks;
    // With 0 bytes this fails only when writeStart is at or past 2^32, for example after a
    // recorded size of 0xFFFFFFF0 blocks.
    if (!GrowSessionFits(layout.writeStart, 0))
        return outcome.noRoom = true, outcome;
    IsoImage* image = nullptr;
    outcome.importResult = Import(layout, &image);
    if (outcome.importResult != 0)
        return outcome;

    // Merge: of a new file and an earlier one of the same name, the newer stays.
    IsoDir* root = iso_image_get_root(image);
    int added = 0;
    for (const DiscBurnItem& item : request.items) {
        struct stat st {};
        // A local file that cannot be stat'ed is reported and skipped; the other items still go.
        if (::stat(item.localPath.c_str(), &st) != 0) {
            if (request.unreadable)
                request.unreadable(item.localPath);
            continue;
        }
        bool keepEarlier = false;
        // Names match without regard to case. A disc copy strictly newer than the local file keeps
        // its place; an older or equally old one is removed so that the new file replaces it.
        for (IsoNode* node : Children(root)) {
            if (!IsSameDiscName(iso_node_get_name(node), item.discName))
                continue;
            if (st.st_mtime < iso_node_get_mtime(node))
                keepEarlier = true;
            else
                iso_node_remove(node);
        }
        if (keepEarlier) {
            outcome.newerOnDisc.push_back(item.discName);
            continue;
        }
        IsoNode* node = nullptr;
        if (iso_tree_add_new_node(image, root, item.discName.c_str(), item.localPath.c_str(), &node) < 0) {
            if (request.unreadable)
                request.unreadable(item.localPath);
            continue;
        }
        ++added;
    }
    if (added == 0) {
        // Nothing new for the disc: no session is spent on it.
        iso_image_unref(image);
        // burnRan stays true only when no newer disc file was the reason, so BurnFile then reports
        // a failed burn rather than the newer names.
        outcome.burnRan = outcome.newerOnDisc.empty();
        outcome.burnResult = BurnResult::Failed;
        return outcome;
    }
    outcome.burnRan = true;
    iso_image_set_volume_id(image, request.volumeId.c_str());

    // Only overwriteable media need this 64 KiB buffer. libisofs fills it with the volume
    // descriptors, which go to block 0 once the session is on the medium.
    std::vector<uint8_t> descriptors(layout.overwriteable ? GROW_DESCRIPTOR_BYTES : 0, 0);
    IsoWriteOpts* wopts = nullptr;
    iso_write_opts_new(&wopts, 0);
    // ISO level 3, Rock Ridge and Joliet. The new tree builds on the imported one when there was
    // an image, and its blocks are addressed from writeStart.
    iso_write_opts_set_iso_level(wopts, 3);
    iso_write_opts_set_rockridge(wopts, 1);
    iso_write_opts_set_joliet(wopts, 1);
    iso_write_opts_set_appendable(wopts, layout.hasImage ? 1 : 0);
    iso_write_opts_set_ms_block(wopts, uint32_t(layout.writeStart));
    if (layout.overwriteable)
        iso_write_opts_set_overwrite_buf(wopts, descriptors.data());

    ::burn_source* isoSource = nullptr;
    if (iso_image_create_burn_source(image, wopts, &isoSource) < 0 || !isoSource) {
        iso_write_opts_free(wopts);
        iso_image_unref(image);
        outcome.burnResult = BurnResult::Failed;
        return outcome;
    }
    auto* source = reinterpret_cast<burn::burn_source*>(isoSource);
    // The real session size is known only now. A session that would pass the last block address is
    // cancelled unwritten and reported as no room.
    if (layout.overwriteable && !GrowSessionFits(layout.writeStart, uint64_t(source->get_size(source)))) {
        if (source->version > 0 && source->cancel)
            source->cancel(source);
        burn_source_free(source);
        iso_write_opts_free(wopts);
        iso_image_unref(image);
        outcome.noRoom = true;
        outcome.burnRan = false;
        return outcome;
    }

    burn_disc* disc = burn_disc_create();
    burn_session* session = burn_session_create();
    burn_track* track = burn_track_create();
    // A single mode-1 data track in a single session.
    burn_track_define_data(track, 0, 0, 1, BURN_MODE1);
    burn_track_set_source(track, source);
    burn_session_add_track(session, track, BURN_POS_END);
    burn_disc_add_session(disc, session, BURN_POS_END);

    burn_write_opts* opts = burn_write_opts_new(m_drive);
    burn_write_opts_set_perform_opc(opts, 0);
    // An overwriteable medium has no sessions of its own to leave open.
    if (layout.overwriteable)
        burn_write_opts_set_start_byte(opts, off_t(layout.writeStart) * DISC_BLOCK_SIZE);
    else
        burn_write_opts_set_multi(opts, request.closeDisc ? 0 : 1);
    char reasons[BURN_REASONS_LEN] = {};
    bool aborted = false;
    bool wroteWell = false;
    if (request.abort && request.abort->load()) {
        aborted = true; // asked before the writing began: nothing is written
    } else if (burn_write_opts_auto_write_type(opts, disc, reasons, 0) != BURN_WRITE_NONE) {
        // The library's writer thread is the one that appears with the write.
        const std::set<std::string> before = ProcessThreadIds();
        burn_disc_write(opts, disc);
        // Normally the one thread that burn_disc_write started; any other thread started meanwhile
        // is waited for too.
        const std::vector<std::string> writer = ThreadsStartedSince(before);
        int lastPercent = -1;
        bool cancelSent = false;
        burn_progress progress{};
        burn_drive_status status;
        // Polls every 50 ms until the drive is idle. Example of the percent: sector 512 of 2048
        // gives 25. It is capped at 100 and sent only when it changes.
        while ((status = burn_drive_get_status(m_drive, &progress)) != BURN_DRIVE_IDLE) {
            // The library takes a cancel only while the drive writes (not
            // while the writer thread is still being spawned): ask until then.
            if (request.abort && request.abort->load() && !cancelSent &&
                (status == BURN_DRIVE_WRITING || status == BURN_DRIVE_READING)) {
                burn_drive_cancel(m_drive);
                cancelSent = aborted = true;
            }
            if (progress.sectors > 0) {
                const int percent =
                    int(std::min<int64_t>(100, int64_t(progress.sector) * 100 / progress.sectors));
                if (percent != lastPercent && request.progress)
                    request.progress(percent);
                lastPercent = percent;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        // The drive is reported idle before the writer thread is done (it
        // looks at the medium again, then logs its end): wait for the thread
        // itself, or it may still run when the drive or the library is let go.
        WaitForThreadsToEnd(writer);
        // A cancel that came too late to stop the writing still keeps the
        // new session from being made the current one.
        aborted = aborted || (request.abort && request.abort->load());
        // A good write report alone is not enough; any abort makes the result UserAborted.
        wroteWell = burn_drive_wrote_well(m_drive) > 0 && !aborted;
    }
    // Runs only after a good write; a failed descriptor write makes the burn a failure.
    if (wroteWell && layout.overwriteable) {
        // Point the volume descriptors at block 0 to the new session.
        wroteWell = burn_random_access_write(m_drive, 0, reinterpret_cast<char*>(descriptors.data()),
                                             off_t(descriptors.size()), 1) > 0;
    }
    if (!wroteWell && source->version > 0 && source->cancel)
        source->cancel(source); // ends libisofs' writer thread
    // An abort wins over the write result.
    outcome.burnResult = aborted ? BurnResult::UserAborted : wroteWell ? BurnResult::Ok : BurnResult::Failed;

    // Everything made for this burn is let go, whatever the result; the drive itself stays grabbed
    // until Close.
    burn_write_opts_free(opts);
    burn_source_free(source);
    burn_track_free(track);
    burn_session_free(session);
    burn_disc_free(disc);
    iso_write_opts_free(wopts);
    iso_image_unref(image);
    return outcome;
}
