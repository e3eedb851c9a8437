// The disc writer: puts a finished backup file (and, when asked, the playback
// program) on a CD or DVD in one of the system's writers, or into an ISO
// image file, through libburn and libisofs. One instance lives for the whole
// process (TheDiscWriter). The Network Backup page initialises it and checks
// the disc before a download; the download thread burns at the end; the
// download dialog's Cancel sets the abort flag.
#pragma once

#include "platform/WinTypes.h"
#include "services/disc/DiscSession.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// kind 0: a burn starts; 1: value = percent done; 2: the burn is over.
using WriteCDProgress = void (*)(int kind, int value);

class CCDWriter {
  public:
    // The writer that makes an ISO image file instead of a disc.
    static constexpr const char* IMAGE_RECORDER_NAME = "Image Recorder";
    // Further writers, "stdio:" drive addresses separated by ";" (file-backed
    // drives), read from this key of "Setting.ini" at each initialisation.
    static constexpr const char* DRIVE_ADDRESSES_KEY = "Disc Drives";
    // Asks for the image file of the image recorder; false when none was chosen.
    using ImageFileAsker = std::function<bool(std::string* path)>;

    CCDWriter();
    virtual ~CCDWriter();
    CCDWriter(const CCDWriter&) = delete;
    CCDWriter& operator=(const CCDWriter&) = delete;

    BOOL InitNero(const std::string& localFile, WriteCDProgress progress);
    BOOL CheckDisc();
    int BurnFile();
    void ExitNero();

    // Set by the Write CD Setting dialog and the page.
    void SetCloseDisc(BOOL closeDisc) { m_closeDisc = closeDisc; }
    void SetChosenWriter(int index) { m_chosenWriter = index; }
    void SetDiscName(const std::string& name) { m_discName = name; }
    void SetExpectedFileSize(uint64_t bytes) { m_expectedSize = bytes; }
    void SetAppendPlayer(BOOL append) { m_appendPlayer = append; }
    void SetImageFileAsker(ImageFileAsker asker) { m_askImageFile = std::move(asker); }
    // Set by the download dialog's Cancel; read by the burn.
    void Abort() { m_abort = true; }

    const std::vector<std::string>& WriterNames() const { return m_writerNames; }
    int Count() const { return int(m_writerNames.size()); }
    int MediaKind() const { return m_mediaKind; }
    int State() const { return m_state; }
    BOOL IsInitialised() const { return m_initialised; }
    const std::string& DiscName() const { return m_discName; }
    const std::string& ImageFile() const { return m_imageFile; }
    bool IsImageRecorder(int index) const;

    // The playback program's file that "Append Player" puts beside the backup.
    static std::string PlayerSetupFile();

  private:
    void Progress(int kind, int value) const;
    bool OpenChosenWriter(DiscSession* session, bool forBurn);

    std::vector<DiscDriveEntry> m_drives;
    std::vector<std::string> m_writerNames;
    std::atomic<BYTE> m_state{0};
    BOOL m_initialised = FALSE;
    bool m_librariesHeld = false;
    std::atomic<bool> m_abort{false};
    int m_mediaKind = MEDIA_KIND_CD;
    std::string m_discName;
    std::string m_localFile;
    std::string m_imageFile;
    BOOL m_closeDisc = FALSE;
    BOOL m_importLastSession = TRUE;
    BOOL m_appendPlayer = FALSE;
    int m_chosenWriter = 0;
    uint64_t m_expectedSize = 0;
    WriteCDProgress m_progress = nullptr;
    ImageFileAsker m_askImageFile;
};

// The process's disc writer (kept by the system object).
CCDWriter& TheDiscWriter();
