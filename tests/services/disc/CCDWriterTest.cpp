#include "services/disc/CCDWriter.h"
#include "DiscTestImage.h"
#include "services/disc/DiscMedia.h"
#include "services/disc/DiscSession.h"
#include "support/FileSizeLimit.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void SetModified(const std::string& path, time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string Pattern(size_t size, char seed) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = char(seed + char(i % 251));
    return s;
}

// libburn's writer thread reports the drive idle a little before it ends
// (its last step puts back its signal mask). A test that sets this holds
// that step of every thread but its own for 300 ms, so that the writer
// outlives the idle report for sure; the rest of the program is untouched.
std::atomic<pid_t> g_slowThreadEndsExceptFor{0};

} // namespace

extern "C" int pthread_sigmask(int how, const sigset_t* set, sigset_t* old) noexcept {
    using Real = int (*)(int, const sigset_t*, sigset_t*);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "pthread_sigmask"));
    const pid_t except = g_slowThreadEndsExceptFor.load();
    if (except != 0 && how == SIG_SETMASK && set && !old && ::gettid() != except)
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return real(how, set, old);
}

namespace {

std::mutex g_progressLock;
std::vector<int> g_progressKinds;
bool g_abortAtStart = false;

void RecordProgress(int kind, int) {
    if (kind == 0 && g_abortAtStart)
        TheDiscWriter().Abort();
    std::lock_guard lock(g_progressLock);
    if (g_progressKinds.empty() || g_progressKinds.back() != kind)
        g_progressKinds.push_back(kind);
}

// A writer over file-backed drives: a disc file, an empty drive, and the
// image recorder last.
class DiscWriter : public ::testing::Test {
  protected:
    void SetUp() override {
        m_disc = m_home.File("disc.img");
        m_home.Write("Setting.ini", "[Quennet]\r\nDisc Drives=stdio:" + m_disc + "; stdio:\r\n");
        g_progressKinds.clear();
        g_abortAtStart = false;
    }
    void TearDown() override { TheDiscWriter().ExitNero(); }

    // A backup file of the given size, initialised and checked for the
    // chosen writer; the check's result.
    bool Prepare(const std::string& name, size_t size, char seed, int writer = 0) {
        m_local = m_home.Write("backup/" + name, Pattern(size, seed));
        CCDWriter& w = TheDiscWriter();
        if (!w.InitNero(m_local, RecordProgress))
            return false;
        w.SetChosenWriter(writer);
        w.SetExpectedFileSize(size);
        w.SetDiscName(m_local);
        return w.CheckDisc();
    }

    testsupport::TempProgramFolder m_home;
    testsupport::MessageBoxRecorder m_boxes;
    std::string m_disc;
    std::string m_local;
};

} // namespace

TEST(DiscMedia, MediaKindsFromWhatTheDriveReports) {
    struct Case {
        const char* what;
        DiscProbe probe;
        int kind;
    };
    const Case cases[] = {
        {"null drive", {0, 2, 0, true}, MEDIA_KIND_NONE},
        {"drive without a disc", {1, 2, 0, true}, MEDIA_KIND_NONE},
        {"blank CD-R", {1, 1, 0x09, true}, MEDIA_KIND_CD},
        {"appendable CD-RW", {1, 3, 0x0a, true}, MEDIA_KIND_CD},
        {"closed CD-R", {1, 4, 0x09, true}, MEDIA_KIND_NOT_WRITABLE},
        {"CD-ROM", {1, 4, 0x08, true}, MEDIA_KIND_NOT_WRITABLE},
        {"blank DVD+R", {1, 1, 0x1b, true}, MEDIA_KIND_DVD},
        {"DVD+RW written before", {1, 4, 0x1a, true}, MEDIA_KIND_DVD},
        {"DVD-ROM", {1, 4, 0x10, true}, MEDIA_KIND_NOT_WRITABLE},
        {"file", {2, 1, 0xffff, true}, MEDIA_KIND_DVD},
        {"file the user may not write", {2, 1, 0xffff, false}, MEDIA_KIND_NOT_WRITABLE},
        {"file opened read-only", {4, 4, 0xffff, true}, MEDIA_KIND_NOT_WRITABLE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MediaKindOf(c.probe), c.kind) << c.what;
}

TEST(DiscMedia, NamesVolumeSizesAndTexts) {
    EXPECT_TRUE(HasDvrExtension("CH01_0003.Dvr"));
    EXPECT_TRUE(HasDvrExtension("/a/clip.DVR"));
    EXPECT_FALSE(HasDvrExtension("CH01_0003.dvr.bak"));
    EXPECT_FALSE(HasDvrExtension("dvr"));
    EXPECT_TRUE(IsSameDiscName("ch01_0001.DVR", "CH01_0001.dvr"));
    EXPECT_FALSE(IsSameDiscName("CH01_0001.dvr.old", "CH01_0001.dvr"));
    // A new file's name is taken by every name on the disc that begins with
    // it, in any letter case; not by a shorter one.
    EXPECT_TRUE(IsDiscNameTaken("CH01_0001.dvr.old", "CH01_0001.dvr"));
    EXPECT_TRUE(IsDiscNameTaken("ch01_0001.DVR", "CH01_0001.dvr"));
    EXPECT_FALSE(IsDiscNameTaken("CH01_0001.dvr", "CH01_0001.dvr.old"));
    EXPECT_FALSE(IsDiscNameTaken("CH01_0001.dvr", "CH01_000.dvr"));
    EXPECT_EQ(DiscFilePart("/home/op/Backup/CH01_0003.dvr"), "CH01_0003.dvr");

    std::vector<uint8_t> pvd(2048, 0);
    EXPECT_EQ(IsoVolumeSpaceSize(pvd), 0u);
    pvd[0] = 1;
    std::memcpy(pvd.data() + 1, "CD001", 5);
    pvd[6] = 1;
    pvd[80] = 0x34, pvd[81] = 0x12;
    EXPECT_EQ(IsoVolumeSpaceSize(pvd), 0x1234u);
    EXPECT_EQ(NextGrowStart(0), 32u);
    EXPECT_EQ(NextGrowStart(33), 64u);
    EXPECT_EQ(NextGrowStart(64), 64u);
    // A recorded size at the top of the block range leaves no start inside it.
    EXPECT_EQ(NextGrowStart(0xFFFFFFE0u), 0xFFFFFFE0u);
    EXPECT_EQ(NextGrowStart(0xFFFFFFE1u), uint64_t(1) << 32);
    EXPECT_EQ(NextGrowStart(0xFFFFFFFFu), uint64_t(1) << 32);
    EXPECT_TRUE(GrowSessionFits(0xFFFFFFE0u, 32 * 2048));
    EXPECT_FALSE(GrowSessionFits(0xFFFFFFE0u, 32 * 2048 + 1));
    EXPECT_FALSE(GrowSessionFits(uint64_t(1) << 32, 0));
    EXPECT_TRUE(GrowSessionFits(32, uint64_t(1) << 40));

    EXPECT_EQ(BurnResultText(0), "");
    EXPECT_EQ(BurnResultText(6), "Write CD Error : user aborted");
    EXPECT_EQ(BurnResultText(42), "Write CD Error : unknown error");
    EXPECT_EQ(ImportErrorText(3), "There was a read error while importing the track!");
    EXPECT_EQ(ImportErrorText(9), "There was an unknown error while importing the track!");
}

TEST_F(DiscWriter, TwoSessionsOnAFileBackedDriveReadBackByteForByte) {
    ASSERT_TRUE(Prepare("CH01_0001.dvr", 700 * 1024, 'a'));
    CCDWriter& w = TheDiscWriter();
    EXPECT_EQ(w.WriterNames(),
              (std::vector<std::string>{"stdio:" + m_disc, "stdio:", CCDWriter::IMAGE_RECORDER_NAME}));
    EXPECT_EQ(w.MediaKind(), MEDIA_KIND_DVD);
    const std::set<std::string> threadsBefore = ProcessThreadIds();
    g_slowThreadEndsExceptFor = ::gettid();
    EXPECT_EQ(w.BurnFile(), 1);
    g_slowThreadEndsExceptFor = 0;
    // Nothing of the library's writer runs on once the burn is over (the
    // drive and the library may be let go right after it), also when the
    // writer thread ends well after the drive reported itself idle.
    EXPECT_EQ(ThreadsStartedSince(threadsBefore), std::vector<std::string>{});
    EXPECT_EQ(w.State(), 3);
    EXPECT_EQ(g_progressKinds.front(), 0);
    EXPECT_EQ(g_progressKinds.back(), 2);

    // The second file goes into a new session that keeps the first.
    ASSERT_TRUE(Prepare("CH01_0002.dvr", 2 * 1024 * 1024 + 17, 'k'))
        << testing::PrintToString(m_boxes.Texts());
    w.SetDiscName(m_home.File("backup/clip.dvr")); // the name on the disc only
    ASSERT_TRUE(w.CheckDisc());
    EXPECT_EQ(w.BurnFile(), 1);
    EXPECT_TRUE(m_boxes.Texts().empty()) << m_boxes.Texts().front();

    const auto files = disctest::ReadRootFiles(m_disc);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files.at("CH01_0001.dvr") == Pattern(700 * 1024, 'a'));
    EXPECT_TRUE(files.at("clip.dvr") == Pattern(2 * 1024 * 1024 + 17, 'k'));

    // A name already on the disc, in any letter case, is refused; a longer
    // name that begins with it is another file.
    EXPECT_FALSE(Prepare("ch01_0001.DVR", 1000, 'x'));
    EXPECT_EQ(m_boxes.Texts().back(), "FileName is tha same as other existed file,please modify it");
    EXPECT_TRUE(Prepare("CH01_000.dvr", 1000, 'x'));
    // A name on the disc that begins with the new one takes it too.
    ASSERT_TRUE(Prepare("CH01_0009.dvr", 1000, 'y'));
    w.SetDiscName(m_home.File("backup/CH01_0009.dvr.old")); // as another program may have named it
    ASSERT_EQ(w.BurnFile(), 1);
    EXPECT_FALSE(Prepare("ch01_0009.DVR", 1000, 'z'));
    EXPECT_EQ(m_boxes.Texts().back(), "FileName is tha same as other existed file,please modify it");
}

TEST_F(DiscWriter, TheCheckRefusesWhatCannotTakeTheFile) {
    EXPECT_FALSE(Prepare("CH01_0001.dvr.bak", 1000, 'a'));
    EXPECT_EQ(m_boxes.Texts().back(), "The extension of file name should be (dvr)");

    EXPECT_FALSE(Prepare("CH01_0001.dvr", 1000, 'a', 1)); // "stdio:" holds no disc
    EXPECT_EQ(m_boxes.Texts().back(), "NO DISC");

    // The file and 4096 bytes more must fit in what the medium has free: a
    // write-only target reports a fixed capacity.
    m_home.Write("Setting.ini", "[Quennet]\r\nDisc Drives=stdio:/dev/null\r\n");
    ASSERT_TRUE(DiscSession::AcquireLibraries());
    int64_t freeBytes = 0;
    {
        DiscSession target;
        ASSERT_TRUE(target.Open("stdio:/dev/null"));
        freeBytes = target.AvailableBytes();
    }
    DiscSession::ReleaseLibraries();
    ASSERT_GT(freeBytes, 4096);
    struct Space {
        uint64_t expected;
        bool fits;
    };
    for (const Space& c : {Space{uint64_t(1) << 62, false}, Space{uint64_t(freeBytes) - 4095, false},
                           Space{uint64_t(freeBytes) - 4096, true}}) {
        m_boxes.Clear();
        EXPECT_TRUE(Prepare("CH01_0001.dvr", 1000, 'a'));
        TheDiscWriter().SetExpectedFileSize(c.expected);
        EXPECT_EQ(bool(TheDiscWriter().CheckDisc()), c.fits) << c.expected;
        EXPECT_EQ(m_boxes.Texts(), c.fits ? std::vector<std::string>{}
                                          : std::vector<std::string>{"No available space for writing CD."})
            << c.expected;
    }

    // A target opened for reading only.
    const std::string target = m_home.Write("readonly.img", std::string(64 * 1024, '\0'));
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    m_home.Write("Setting.ini", "[Quennet]\r\nDisc Drives=stdio:/dev/fd/" + std::to_string(fd) + "\r\n");
    EXPECT_FALSE(Prepare("CH01_0001.dvr", 1000, 'a'));
    EXPECT_EQ(m_boxes.Texts().back(), "Disc is non writable");
    EXPECT_EQ(TheDiscWriter().MediaKind(), MEDIA_KIND_NOT_WRITABLE);
    ::close(fd);
}

TEST_F(DiscWriter, TheImageRecorderWritesAnIsoImageWithThePlayer) {
    const std::string image = m_home.File("out/Image.iso");
    m_home.Write("out/Image.iso", "an older file the operator agreed to replace");
    m_home.Write("Replayon", "#!/bin/sh\n");
    int asked = 0;
    TheDiscWriter().SetImageFileAsker([&](std::string* path) {
        ++asked;
        *path = image;
        return true;
    });
    ASSERT_TRUE(Prepare("CH02_0007.dvr", 300 * 1024, 'q', 2));
    EXPECT_EQ(asked, 1);
    TheDiscWriter().SetAppendPlayer(TRUE);
    EXPECT_EQ(TheDiscWriter().BurnFile(), 1);
    TheDiscWriter().SetAppendPlayer(FALSE);
    EXPECT_TRUE(m_boxes.Texts().empty());
    const auto files = disctest::ReadRootFiles(image);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files.at("CH02_0007.dvr") == Pattern(300 * 1024, 'q'));
    EXPECT_EQ(files.at("Replayon"), "#!/bin/sh\n");

    // No image file chosen: the check fails without a message.
    TheDiscWriter().SetImageFileAsker([](std::string*) { return false; });
    EXPECT_FALSE(Prepare("CH02_0008.dvr", 1000, 'q', 2));
    EXPECT_TRUE(m_boxes.Texts().empty());
}

// The image file is tried when it is chosen, before any download: one that
// cannot be made is refused with its name; the check leaves an existing file
// as it is and no new one behind.
TEST_F(DiscWriter, AnImageFileThatCannotBeMadeIsRefusedWhenChosen) {
    std::string image = m_home.File("no/such/folder/Image.iso");
    TheDiscWriter().SetImageFileAsker([&](std::string* path) {
        *path = image;
        return true;
    });
    EXPECT_FALSE(Prepare("CH02_0007.dvr", 1000, 'q', 2));
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], "Could not open file: " + image + ".");

    image = m_home.Write("out/Image.iso", "an older image");
    EXPECT_TRUE(Prepare("CH02_0007.dvr", 1000, 'q', 2));
    std::ifstream older(image);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "an older image");
    image = m_home.File("out/New.iso");
    EXPECT_TRUE(Prepare("CH02_0007.dvr", 1000, 'q', 2));
    EXPECT_FALSE(std::filesystem::exists(image));
    EXPECT_EQ(m_boxes.Texts().size(), 1u);
}

TEST_F(DiscWriter, AnAbortedBurnLeavesTheEarlierSessionInPlace) {
    ASSERT_TRUE(Prepare("CH01_0001.dvr", 100 * 1024, 'a'));
    ASSERT_EQ(TheDiscWriter().BurnFile(), 1);
    ASSERT_TRUE(Prepare("CH01_0002.dvr", 4 * 1024 * 1024, 'b'));
    g_abortAtStart = true;
    EXPECT_EQ(TheDiscWriter().BurnFile(), 1);
    EXPECT_EQ(m_boxes.Texts().back(), "Write CD Error : user aborted");
    EXPECT_EQ(g_progressKinds.back(), 2); // the bar is hidden again
    const auto files = disctest::ReadRootFiles(m_disc);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files.at("CH01_0001.dvr") == Pattern(100 * 1024, 'a'));

    // The abort flag is cleared after the burn: the next one goes through.
    g_abortAtStart = false;
    ASSERT_TRUE(Prepare("CH01_0003.dvr", 50 * 1024, 'c'));
    EXPECT_EQ(TheDiscWriter().BurnFile(), 1);
    EXPECT_EQ(disctest::ReadRootFiles(m_disc).size(), 2u);
}

// A grown image whose volume descriptor records a size that leaves no block
// address for another session: the check refuses it before any download, a
// burn on a disc changed since its check refuses it too, and the image stays
// byte for byte as it was (no session is written at block 0 over it).
TEST_F(DiscWriter, AnImageThatRecordsNoRoomForAnotherSessionIsLeftAsItIs) {
    ASSERT_TRUE(Prepare("CH01_0001.dvr", 100 * 1024, 'a'));
    ASSERT_EQ(TheDiscWriter().BurnFile(), 1);
    const std::string written = ReadBytes(m_disc);
    ASSERT_GT(written.size(), 17u * DISC_BLOCK_SIZE);
    for (const uint32_t recorded : {0xFFFFFFE1u, 0xFFFFFFFFu, 0xFFFFFFC0u}) {
        SCOPED_TRACE(recorded);
        // The primary volume descriptor's size, in both byte orders.
        std::string image = written;
        for (int i = 0; i < 4; ++i) {
            image[16 * DISC_BLOCK_SIZE + 80 + i] = char(recorded >> (8 * i));
            image[16 * DISC_BLOCK_SIZE + 87 - i] = char(recorded >> (8 * i));
        }
        WriteBytes(m_disc, image);
        const std::vector<std::string> refused = {
            "The disc records a size of " + std::to_string(recorded) +
            " blocks, which leaves no room for another session. Nothing "
            "was written to it."};
        // A start far out in the file may not grow it past this.
        testsupport::FileSizeLimit bound(64 << 20);
        m_boxes.Clear();
        EXPECT_FALSE(Prepare("CH01_0002.dvr", 700 * 1024, 'b'));
        EXPECT_EQ(m_boxes.Texts(), refused);
        m_boxes.Clear();
        EXPECT_EQ(TheDiscWriter().BurnFile(), 1);
        EXPECT_EQ(m_boxes.Texts(), refused);
        EXPECT_TRUE(ReadBytes(m_disc) == image);
    }
}

// Of a file on the disc and a local one of the same name, the newer one is
// what the disc holds after the burn, whichever of the two that is.
TEST_F(DiscWriter, OnANameClashTheNewerFileStaysOnTheDisc) {
    struct Case {
        const char* what;
        time_t discTime;
        time_t localTime;
        bool localStays;
    };
    const time_t t0 = 1767225600; // 2026-01-01
    const time_t day = 86400;
    const Case cases[] = {
        {"disc newer, local older", t0 + day, t0, false},
        {"disc older, local newer", t0, t0 + day, true},
    };
    const std::string onDisc = Pattern(300 * 1024, 'd');
    const std::string local = Pattern(200 * 1024, 'L');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m_disc);
        ASSERT_TRUE(Prepare("CH01_0001.dvr", onDisc.size(), 'd'));
        SetModified(m_local, c.discTime);
        ASSERT_EQ(TheDiscWriter().BurnFile(), 1);
        ASSERT_TRUE(disctest::ReadRootFiles(m_disc).at("CH01_0001.dvr") == onDisc);

        // The same name from another folder, burnt without a check (the
        // check refuses a name on the disc; the disc may change after it).
        const std::string path = m_home.Write("other/CH01_0001.dvr", local);
        SetModified(path, c.localTime);
        CCDWriter& w = TheDiscWriter();
        ASSERT_TRUE(w.InitNero(path, RecordProgress));
        w.SetChosenWriter(0);
        w.SetDiscName(path);
        m_boxes.Clear();
        EXPECT_EQ(w.BurnFile(), 1);
        const auto files = disctest::ReadRootFiles(m_disc);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_TRUE(files.at("CH01_0001.dvr") == (c.localStays ? local : onDisc));
        // A newer file already on the disc is kept and said so, never told
        // as a failed burn.
        const std::vector<std::string> told =
            c.localStays ? std::vector<std::string>{}
                         : std::vector<std::string>{"The disc already holds a newer CH01_0001.dvr, so it was "
                                                    "kept and nothing was written to the disc."};
        EXPECT_EQ(m_boxes.Texts(), told);
    }
}
