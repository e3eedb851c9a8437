/*
 * Drives a disc backup through one writer instance. InitNero takes a library reference and builds
 * the writer list. CheckDisc tests the chosen writer's medium, space and file names before the
 * data exists. BurnFile writes the backup, and the player file when asked, as a new session.
 * ExitNero drops the list and the reference. CheckDisc and BurnFile refuse to run until InitNero
 * has succeeded. The burn reports through the progress callback and m_state (1 writing starts, 2
 * track in progress, 3 over), and it polls m_abort.
 */
#include "services/disc/CCDWriter.h"

#include "core/config/SettingKeys.h"
#include "core/player/PlayerLauncher.h"
#include "core/session/App_Struct.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char kVolumeId[] = "QNBackup";
// Added to the needed bytes in both the free-space check and the session-room check of CheckDisc.
constexpr uint64_t kSpaceMargin = 4096;
// String-table texts: the first is filled with the recorded block count, the second with a file
// name.
constexpr unsigned kNoRoomForSessionText = 4967;
constexpr unsigned kNewerOnDiscText = 4968;

void Show(const std::string& text) {
    platform::ShowMessageText(text);
}

void ShowNoRoomForSession(uint32_t recordedBlocks) {
    Show(platform::FillText(kNoRoomForSessionText, {std::to_string(recordedBlocks)}));
}

// Splits at ';', trims spaces at both ends and drops empty parts. The loop runs while from <= size
// so that the last part is read. Example: " stdio:/a ;;stdio:/b" gives "stdio:/a" and "stdio:/b";
// an empty text gives none.
std::vector<std::string> SplitAddresses(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find(';', from);
        if (end == std::string::npos)
            end = text.size();
        std::string part = text.substr(from, end - from);
        while (!part.empty() && part.front() == ' ')
            part.erase(part.begin());
        while (!part.empty() && part.back() == ' ')
            part.pop_back();
        if (!part.empty())
            out.push_back(part);
        from = end + 1;
    }
    return out;
}

// Gives -1 when the path cannot be stat'ed or is not a regular file, so CheckDisc adds nothing for
// a missing player file.
int64_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : -1;
}

// Whether the file can be written: an existing one is opened (and left as it
// is), a new one is made and removed again.
bool CanMakeFile(const std::string& path) {
    // O_EXCL makes this succeed only for a path that did not exist, so removing it afterwards
    // leaves nothing behind.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return true;
    }
    // Any failure other than the file already existing means the file cannot be made.
    if (errno != EEXIST)
        return false;
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

CCDWriter::CCDWriter() = default;

CCDWriter::~CCDWriter() {
    if (m_initialised || m_librariesHeld)
        ExitNero();
}

std::string CCDWriter::PlayerSetupFile() {
    return PlayerProgramPath();
}

bool CCDWriter::IsImageRecorder(int index) const {
    // Only the image recorder entry is added with an empty address, since SplitAddresses never
    // yields empty parts.
    return index >= 0 && index < Count() && m_drives[size_t(index)].address.empty();
}

void CCDWriter::Progress(int kind, int value) const {
    if (m_progress)
        m_progress(kind, value);
}

// Both the disc name and the local file start as localFile; SetDiscName may change the name used
// on the disc afterwards. The library reference is taken once per instance, so repeated calls do
// not stack references.
BOOL CCDWriter::InitNero(const std::string& localFile, WriteCDProgress progress) {
    m_discName = localFile;
    m_localFile = localFile;
    m_progress = progress;
    m_abort = false;
    if (localFile.empty()) {
        Show("File name is not valid");
        return FALSE;
    }
    if (!m_librariesHeld) {
        if (!DiscSession::AcquireLibraries()) {
            Show("You should download nero first.");
            return FALSE;
        }
        m_librariesHeld = true;
    }
    // The writer list: the system's optical writers, the file-backed drives
    // of the settings file, and the image recorder.
    m_drives = DiscSession::ScanOpticalDrives();
    const std::string extra = platform::GetPrivateProfileString(settingkeys::kSection, DRIVE_ADDRESSES_KEY,
                                                                "", platform::ProgramFile("Setting.ini"));
    for (const std::string& address : SplitAddresses(extra))
        m_drives.push_back({address, address});
    m_drives.push_back({"", IMAGE_RECORDER_NAME});
    m_writerNames.clear();
    for (const DiscDriveEntry& d : m_drives)
        m_writerNames.push_back(d.name);
    // A choice kept from an earlier initialisation stays while it is still in range; for example,
    // writer 5 with three writers falls back to 0.
    if (m_chosenWriter < 0 || m_chosenWriter >= Count())
        m_chosenWriter = 0;
    m_initialised = TRUE;
    return TRUE;
}

bool CCDWriter::OpenChosenWriter(DiscSession* session, bool forBurn) {
    if (m_chosenWriter < 0 || m_chosenWriter >= Count())
        return false;
    if (!IsImageRecorder(m_chosenWriter))
        return session->Open(m_drives[size_t(m_chosenWriter)].address);
    if (m_imageFile.empty())
        return false;
    if (forBurn) {
        // The operator agreed to replace the file: a new image every time.
        const int fd = ::open(m_imageFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    // File-backed writers are addressed to libburn with the "stdio:" prefix.
    return session->Open("stdio:" + m_imageFile);
}

// The checks run in a fixed order and stop at the first failure, each with its own message:
// extension, then initialisation, then either the image file or the medium, space, session room
// and name clashes.
BOOL CCDWriter::CheckDisc() {
    if (!HasDvrExtension(m_discName)) {
        Show("The extension of file name should be (dvr)");
        return FALSE;
    }
    if (!m_initialised)
        return FALSE;
    const std::string fileName = DiscFilePart(m_discName);
    if (IsImageRecorder(m_chosenWriter)) {
        // The image is made afresh at the burn, so only its file is needed.
        std::string path;
        if (!m_askImageFile || !m_askImageFile(&path) || path.empty())
            return FALSE;
        if (!CanMakeFile(path)) {
            Show("Could not open file: " + path + ".");
            return FALSE;
        }
        m_imageFile = path;
        return TRUE;
    }
    DiscSession session;
    if (!OpenChosenWriter(&session, false)) {
        Show("Device could not be opened: " +
             (m_chosenWriter < Count() ? m_writerNames[size_t(m_chosenWriter)] : ""));
        return FALSE;
    }
    m_mediaKind = MediaKindOf(session.Probe());
    if (m_mediaKind == MEDIA_KIND_NONE) {
        Show("NO DISC");
        return FALSE;
    }
    if (m_mediaKind == MEDIA_KIND_NOT_WRITABLE) {
        Show("Disc is non writable");
        return FALSE;
    }
    // Example: an expected size of 1,000,000 bytes plus a 200,000-byte player file needs at least
    // 1,204,096 available bytes.
    uint64_t need = m_expectedSize;
    if (m_appendPlayer) {
        const int64_t setup = FileSize(PlayerSetupFile());
        if (setup > 0)
            need += uint64_t(setup);
    }
    if (uint64_t(session.AvailableBytes()) < need + kSpaceMargin) {
        Show("No available space for writing CD.");
        return FALSE;
    }
    uint32_t recordedBlocks = 0;
    if (!session.RoomForSession(need + kSpaceMargin, &recordedBlocks)) {
        ShowNoRoomForSession(recordedBlocks);
        return FALSE;
    }
    std::vector<std::string> names;
    const int imported = session.ReadLastSessionNames(&names);
    if (imported != 0) {
        Show(ImportErrorText(imported));
        return FALSE;
    }
    for (const std::string& name : names) {
        if (IsDiscNameTaken(name, fileName)) {
            Show("FileName is tha same as other existed file,please modify it");
            return FALSE;
        }
    }
    return TRUE;
}

// Returns 0 only when nothing was tried (not initialised, empty name, no disc). Every other end
// returns 1, and failures are shown as messages instead.
int CCDWriter::BurnFile() {
    if (!m_initialised)
        return 0;
    if (m_discName.empty()) {
        Show("Filename is not valid!");
        return 0;
    }
    DiscSession session;
    const bool opened = OpenChosenWriter(&session, true);
    if (opened && !IsImageRecorder(m_chosenWriter)) {
        const int kind = MediaKindOf(session.Probe());
        // A not-writable probe keeps the media kind that CheckDisc found.
        if (kind != MEDIA_KIND_NOT_WRITABLE)
            m_mediaKind = kind;
        if (kind == MEDIA_KIND_NONE) {
            Show("NO DISC");
            m_state = 3;
            Progress(2, 0);
            return 0;
        }
    }
    DiscSession::BurnRequest request;
    request.items.push_back({DiscFilePart(m_discName), m_localFile});
    if (m_appendPlayer)
        request.items.push_back({DiscFilePart(PlayerSetupFile()), PlayerSetupFile()});
    request.volumeId = kVolumeId;
    request.closeDisc = m_closeDisc != FALSE;
    request.abort = &m_abort;
    // Called from Burn's polling loop, so it runs on the thread that calls BurnFile.
    request.progress = [this](int percent) {
        m_state = 2; // the track is being written
        Progress(1, percent);
    };
    request.unreadable = [](const std::string& path) { Show("Could not open file: " + path + "."); };
    if (!opened) {
        Show("Device could not be opened: " +
             (m_chosenWriter >= 0 && m_chosenWriter < Count() ? m_writerNames[size_t(m_chosenWriter)] : ""));
        return 1;
    }
    Progress(0, 0);
    m_state = 1;
    const DiscSession::BurnOutcome outcome = session.Burn(request);
    session.Close();
    // Cleared so that a Cancel during this burn does not stop the next one.
    m_abort = false;
    m_state = 3;
    Progress(2, 0);
    // At most one kind of message, by precedence. When nothing was added and no newer file was on
    // the disc, Burn reports the burn as run and failed, so the burn-failed text shows. When newer
    // files kept the disc as it was, each of them is named instead.
    if (outcome.importResult != 0)
        Show(ImportErrorText(outcome.importResult));
    else if (outcome.noRoom)
        ShowNoRoomForSession(outcome.recordedBlocks);
    else if (outcome.burnRan && outcome.burnResult != BurnResult::Ok)
        Show(BurnResultText(int(outcome.burnResult)));
    else if (!outcome.burnRan)
        for (const std::string& name : outcome.newerOnDisc)
            Show(platform::FillText(kNewerOnDiscText, {name}));
    return 1;
}

void CCDWriter::ExitNero() {
    // m_chosenWriter is kept, so the next InitNero can keep the same choice while it is still in
    // range.
    m_drives.clear();
    m_writerNames.clear();
    m_initialised = FALSE;
    if (m_librariesHeld) {
        DiscSession::ReleaseLibraries();
        m_librariesHeld = false;
    }
}

CCDWriter& TheDiscWriter() {
    // With a system object, the writer is made on first use and kept there; without one, a
    // function-local static is used.
    if (g_lpApp) {
        if (!g_lpApp->m_CDWriter)
            g_lpApp->m_CDWriter = std::make_shared<CCDWriter>();
        return *g_lpApp->m_CDWriter;
    }
    static CCDWriter writer;
    return writer;
}
