#include "core/QntFileChecker.h"

#include "core/record/AlarmDataFile.h"
#include "core/record/CAlarmRecord.h"
#include "core/record/CPreAlarmBuffer.h"
#include "core/record/CSchRecord.h"
#include "core/record/CUserRecord.h"
#include "core/record/FeedRecordFrame.h"
#include "core/record/QntFormat.h"
#include "core/record/SystemConfig.h"
#include "core/stream/PipelineGlue.h"
#include "platform/StringTable.h"
#include "support/FileSizeLimit.h"
#include "support/MessageBoxRecorder.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace {

bool WaitUntil(const std::function<bool()>& cond, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string ReadFile(const std::string& path) {
    std::string s;
    ReadWholeFile(path, &s);
    return s;
}

// A payload that names its frame: FF D8 FF DB, the frame number, FF D9.
std::vector<BYTE> Payload(uint32_t n, size_t size = 64) {
    std::vector<BYTE> b(size, BYTE(n));
    b[0] = 0xFF, b[1] = 0xD8, b[2] = 0xFF, b[3] = 0xDB;
    b[4] = BYTE(n), b[5] = BYTE(n >> 8), b[6] = BYTE(n >> 16);
    b[size - 2] = 0xFF, b[size - 1] = 0xD9;
    return b;
}
uint32_t FrameOf(const std::string& payload) {
    return uint8_t(payload[4]) | (uint8_t(payload[5]) << 8) | (uint8_t(payload[6]) << 16);
}

struct Rig {
    testsupport::MessageBoxRecorder boxes; // what the operator is told, through the program's own texts
    testsupport::TempProgramFolder home;
    CPreAlarmBuffer ring;
    SystemConfig index;
    CAlarmRecord alarm;
    CUserRecord user;
    CSchRecord sch;
    std::shared_ptr<platform::Event> endEvent = std::make_shared<platform::Event>(true, false);
    platform::Event& end = *endEvent;
    RecorderEnvironment env;
    std::vector<std::string> failures;
    std::mutex failuresLock;
    std::string folder;
    uint32_t next = 0;

    Rig() {
        ring.Allocate();
        env.ring = &ring;
        env.alarmIndex = &index;
        env.settings = [] { return RecordSettings{"192.168.1.77", "a_user_name_of_20_ch"}; };
        env.sessionTag = [] { return std::string("AB12"); };
        env.recordFailed = [this](const RecordFailure& f) {
            {
                std::lock_guard<std::mutex> l(failuresLock);
                failures.push_back(f.path);
            }
            AppRecorderEnvironment()->recordFailed(f);
        };
        env.alarmNotListed = AppRecorderEnvironment()->alarmNotListed;
        env.alarmIndexSetAside = AppRecorderEnvironment()->alarmIndexSetAside;
        alarm.SetEnvironment(&env);
        user.SetEnvironment(&env);
        sch.SetEnvironment(&env);
        folder = home.Path() + "/rec";
        QDir().mkpath(QString::fromStdString(folder));
        StartSession();
    }
    ~Rig() { EndSession(); }
    void StartSession() {
        end.Reset();
        alarm.CreateResource();
        user.CreateResource();
        sch.CreateResource();
        alarm.CreateThread(0, endEvent);
        user.CreateThread(0, endEvent);
    }
    void EndSession() {
        end.Set();
        alarm.ExitThread();
        user.ExitThread();
        sch.ExitThread();
    }
    void Feed(int count = 1, bool videoLoss = false) {
        RecordFeedTargets t{&ring, &alarm, &user, &sch, &end};
        RecordFrameFacts facts{640, 228, 3};
        for (int i = 0; i < count; ++i) {
            const std::vector<BYTE> p = Payload(next);
            ASSERT_TRUE(FeedRecordFrameTo(t, p.data(), DWORD(p.size()), 1000 + next, videoLoss, facts));
            ++next;
        }
    }
    std::vector<std::string> Files(const char* prefix) const {
        QStringList names =
            QDir(QString::fromStdString(folder)).entryList({QString(prefix) + "*"}, QDir::Files, QDir::Name);
        std::vector<std::string> out;
        for (const QString& n : names)
            out.push_back(folder + "/" + n.toStdString());
        return out;
    }
    void StartAlarm() {
        std::string f = folder;
        ASSERT_TRUE(alarm.StartRecord(f));
        ASSERT_TRUE(WaitUntil([&] { return alarm.m_Handoff.IsOpen(); }));
    }
    // An alarm recording or a manual one into the folder.
    void Start(bool alarmRecording) {
        if (alarmRecording) {
            StartAlarm();
            return;
        }
        std::string f = folder;
        ASSERT_TRUE(user.StartRecord(f));
        ASSERT_TRUE(WaitUntil([&] { return user.m_Handoff.IsOpen(); }));
    }
    // Waits until the recorders have written every frame handed to them (a
    // stop request is served before a frame still waiting).
    void Settle() {
        for (FrameHandoff* h : {&alarm.m_Handoff, &user.m_Handoff}) {
            ASSERT_TRUE(h->Acquire(nullptr));
            h->m_hFrameMutex.Release();
        }
    }
    void StopAlarm() {
        Settle();
        alarm.StopRecord();
        ASSERT_TRUE(WaitUntil([&] { return !alarm.m_fFileOpen.load(); }));
    }
    std::vector<AlarmDBItem_Struct> IndexItems() {
        const std::string b = ReadFile(SystemConfig::AlarmDataPath());
        return ParseAlarmDataFile({reinterpret_cast<const BYTE*>(b.data()), b.size()}).items;
    }
};

TEST(AlarmRecorder, StartsWithTheLastTwentyRingFramesThenLiveFrames) {
    Rig rig;
    rig.Feed(25);
    rig.StartAlarm();
    rig.Feed(5);
    rig.StopAlarm();
    auto files = rig.Files("ALARM_MJPEG_");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("_AB12.qnt"), std::string::npos);
    const qntcheck::Result r = qntcheck::Check(ReadFile(files[0]));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.user, "a_user_name_of_2"); // first 16 bytes, no terminator
    EXPECT_EQ(r.address[0], 192);
    EXPECT_EQ(r.address[3], 77);
    ASSERT_EQ(r.records.size(), 24u); // frames 6..25 from the ring, then 26..29
    for (size_t i = 0; i < r.records.size(); ++i) {
        EXPECT_EQ(FrameOf(r.records[i].payload), 6 + i);
        EXPECT_EQ(r.records[i].timeStamp, 1006 + i);
        EXPECT_EQ(r.records[i].width, 640);
        EXPECT_EQ(r.records[i].channel, 3);
    }
    // The index item names the file and its count.
    auto items = rig.IndexItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(std::string(items[0].szRecordFile), files[0]);
    EXPECT_EQ(items[0].dwFrameCount, 24u);
    EXPECT_STREQ(items[0].strSourceIP, "192.168.1.77");
    EXPECT_NE(items[0].stAlarmTime.wYear, 0);
}

TEST(AlarmRecorder, NeverReplaysFramesOfAnEarlierSession) {
    Rig rig;
    rig.Feed(7);
    rig.EndSession();
    rig.StartSession();
    rig.Feed(3);
    rig.StartAlarm();
    rig.Feed(1);
    rig.StopAlarm();
    auto files = rig.Files("ALARM_MJPEG_");
    ASSERT_EQ(files.size(), 1u);
    const qntcheck::Result r = qntcheck::Check(ReadFile(files[0]));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.records.size(), 4u);
    EXPECT_EQ(FrameOf(r.records[0].payload), 7u); // the new session's first frame
}

TEST(AlarmRecorder, SixThousandAndOneFramesMakeTwoListedFiles) {
    Rig rig;
    rig.StartAlarm();
    rig.Feed(6001);
    rig.StopAlarm();
    auto files = rig.Files("ALARM_MJPEG_");
    ASSERT_EQ(files.size(), 2u);
    const qntcheck::Result first = qntcheck::Check(ReadFile(files[0]));
    const qntcheck::Result second = qntcheck::Check(ReadFile(files[1]));
    ASSERT_TRUE(first.ok) << first.error;
    ASSERT_TRUE(second.ok) << second.error;
    const qntcheck::Result& full = first.records.size() == 6000 ? first : second;
    const qntcheck::Result& rest = first.records.size() == 6000 ? second : first;
    EXPECT_EQ(full.records.size(), 6000u);
    EXPECT_EQ(full.headerCount, 6000u);
    ASSERT_EQ(rest.records.size(), 1u);
    EXPECT_EQ(FrameOf(rest.records[0].payload), 6000u);
    auto items = rig.IndexItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].dwFrameCount, 6000u);
    EXPECT_EQ(items[1].dwFrameCount, 1u);
    EXPECT_NE(std::string(items[0].szRecordFile), std::string(items[1].szRecordFile));
}

TEST(AlarmRecorder, AWriteErrorClosesAGoodFileIsReportedOnceAndTheNextAlarmRecords) {
    Rig rig;
    rig.StartAlarm();
    rig.Feed(10);
    // Taking the alarm recorder's frame mutex waits until frame 10 is written.
    ASSERT_TRUE(rig.alarm.m_Handoff.Acquire(nullptr));
    rig.alarm.m_Handoff.m_hFrameMutex.Release();
    RecordFile::FailNextWriteForTest(1);
    rig.Feed(1);
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> l(rig.failuresLock);
        return !rig.failures.empty();
    }));
    RecordFile::FailNextWriteForTest(0);
    // The rest of this alarm goes unrecorded and unreported; frames still flow.
    rig.Feed(3);
    rig.StopAlarm();
    {
        std::lock_guard<std::mutex> l(rig.failuresLock);
        EXPECT_EQ(rig.failures.size(), 1u);
    }
    auto files = rig.Files("ALARM_MJPEG_");
    ASSERT_EQ(files.size(), 1u);
    const qntcheck::Result r = qntcheck::Check(ReadFile(files[0]));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.records.size(), 10u);

    // The disk has room again: the next alarm is recorded.
    rig.StartAlarm();
    rig.Feed(2);
    rig.StopAlarm();
    files = rig.Files("ALARM_MJPEG_");
    ASSERT_EQ(files.size(), 2u);
    auto items = rig.IndexItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].dwFrameCount, 10u);
    EXPECT_EQ(items[1].dwFrameCount, 16u); // frames 0..14 from the ring, then frame 15
}

TEST(AlarmRecorder, AFolderThatComesBackIsRecordedIntoAtTheNextAlarm) {
    Rig rig;
    rig.Feed(3);
    const std::string missing = rig.folder + "/later";
    std::string f = missing;
    ASSERT_TRUE(rig.alarm.StartRecord(f));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> l(rig.failuresLock);
        return !rig.failures.empty();
    }));
    rig.Feed(2);
    rig.alarm.StopRecord();
    ASSERT_TRUE(WaitUntil([&] { return !rig.alarm.m_fFileOpen.load(); }));
    {
        std::lock_guard<std::mutex> l(rig.failuresLock);
        ASSERT_EQ(rig.failures.size(), 1u);
        EXPECT_NE(rig.failures[0].find("/later/ALARM_MJPEG_"), std::string::npos);
    }
    QDir().mkpath(QString::fromStdString(missing));
    f = missing;
    ASSERT_TRUE(rig.alarm.StartRecord(f));
    ASSERT_TRUE(WaitUntil([&] { return rig.alarm.m_Handoff.IsOpen(); }));
    rig.Feed(1);
    rig.StopAlarm();
    const QStringList names = QDir(QString::fromStdString(missing)).entryList({"ALARM_MJPEG_*"}, QDir::Files);
    ASSERT_EQ(names.size(), 1);
    const qntcheck::Result r = qntcheck::Check(ReadFile(missing + "/" + names[0].toStdString()));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.records.size(), 6u);
    EXPECT_EQ(rig.IndexItems().size(), 1u);
}

TEST(AlarmRecorder, AnAlarmThatEndsBeforeItsFirstFrameLeavesNoFile) {
    Rig rig;
    rig.Feed(5);
    rig.StartAlarm();
    rig.StopAlarm(); // no frame came in between
    EXPECT_TRUE(rig.Files("ALARM_MJPEG_").empty());
    EXPECT_TRUE(rig.IndexItems().empty());
}

TEST(AlarmRecorder, SessionEndClosesTheRecording) {
    Rig rig;
    rig.StartAlarm();
    rig.Feed(4);
    rig.Settle();
    rig.EndSession();
    auto files = rig.Files("ALARM_MJPEG_");
    ASSERT_EQ(files.size(), 1u);
    const qntcheck::Result r = qntcheck::Check(ReadFile(files[0]));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.records.size(), 4u);
}

TEST(UserRecorder, RestartInTheSameSecondTruncatesTheFile) {
    Rig rig;
    std::string f = rig.folder;
    ASSERT_TRUE(rig.user.StartRecord(f));
    ASSERT_TRUE(WaitUntil([&] { return rig.user.m_Handoff.IsOpen(); }));
    rig.Feed(30);
    rig.Settle();
    rig.user.StopRecord();
    ASSERT_TRUE(WaitUntil([&] { return !rig.user.m_fUserRecording.load(); }));
    auto first = rig.Files("USER_MJPEG_");
    ASSERT_EQ(first.size(), 1u);
    const std::string name = first[0];
    // Reuse the first file's name, as a restart within the same second would.
    ASSERT_TRUE(rig.user.m_Writer.Create(name));
    rig.user.m_fNewFile = TRUE;
    rig.user.m_hStartEvent.Set();
    ASSERT_TRUE(WaitUntil([&] { return rig.user.m_Handoff.IsOpen(); }));
    rig.Feed(2);
    rig.Settle();
    rig.user.StopRecord();
    ASSERT_TRUE(WaitUntil([&] { return !rig.user.m_fUserRecording.load(); }));
    const qntcheck::Result r = qntcheck::Check(ReadFile(name));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.records.size(), 2u);
}

TEST(UserRecorder, ContinuesTheSameFileAfterAReconnection) {
    Rig rig;
    std::string f = rig.folder;
    ASSERT_TRUE(rig.user.StartRecord(f));
    EXPECT_EQ(f, rig.folder + "/");
    ASSERT_TRUE(WaitUntil([&] { return rig.user.m_Handoff.IsOpen(); }));
    rig.Feed(3);
    rig.Settle();
    rig.EndSession();
    EXPECT_TRUE(rig.user.m_Writer.IsOpen());
    rig.StartSession();
    rig.Feed(2); // before the resume: not recorded, and the feeder never blocks
    ASSERT_TRUE(rig.user.ResumeRecord());
    ASSERT_TRUE(WaitUntil([&] { return rig.user.m_Handoff.IsOpen(); }));
    rig.Feed(2);
    rig.Settle();
    rig.user.StopRecord();
    ASSERT_TRUE(WaitUntil([&] { return !rig.user.m_fUserRecording.load(); }));
    auto files = rig.Files("USER_MJPEG_");
    ASSERT_EQ(files.size(), 1u);
    const qntcheck::Result r = qntcheck::Check(ReadFile(files[0]));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.records.size(), 5u);
    EXPECT_EQ(FrameOf(r.records[3].payload), 5u);
}

// Closing the program while the stream is down: the recording waiting for the
// next login is finished like any other.
TEST(UserRecorder, StopWhileTheStreamIsDownFinishesTheFile) {
    Rig rig;
    std::string f = rig.folder;
    ASSERT_TRUE(rig.user.StartRecord(f));
    ASSERT_TRUE(WaitUntil([&] { return rig.user.m_Handoff.IsOpen(); }));
    rig.Feed(3);
    rig.Settle();
    rig.EndSession();
    rig.user.StopRecord();
    EXPECT_FALSE(rig.user.m_Writer.IsOpen());
    EXPECT_FALSE(rig.user.m_fUserRecording.load());
    auto files = rig.Files("USER_MJPEG_");
    ASSERT_EQ(files.size(), 1u);
    const qntcheck::Result r = qntcheck::Check(ReadFile(files[0]));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.records.size(), 3u);
    EXPECT_EQ(r.headerCount, 3u);
}

// Runs mine on this thread and theirs on another, let go at the same moment.
void AtOnce(const std::function<void()>& mine, const std::function<void()>& theirs) {
    std::atomic<int> ready{0};
    std::thread other([&] {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        theirs();
    });
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    mine();
    other.join();
}

// The operator stops a manual recording at the very moment the session moves
// on: the next login resumes the file, or the stream is lost. The file is
// finished once, whole with its records, nothing stays recording, and the
// recorder thread takes the next recording up.
TEST(UserRecorder, AStopMeetingAResumeOrASessionEndFinishesTheFileOnce) {
    Rig rig;
    for (int round = 0; round < 150; ++round) {
        const bool resume = round % 2 == 0;
        SCOPED_TRACE(std::string(resume ? "resume after a login" : "session end") + ", round " +
                     std::to_string(round));
        std::string f = rig.folder;
        ASSERT_TRUE(rig.user.StartRecord(f));
        ASSERT_TRUE(WaitUntil([&] { return rig.user.m_Handoff.IsOpen(); }));
        rig.Feed(2);
        rig.Settle();
        if (resume) {
            rig.EndSession(); // the stream is lost: the file waits for the login
            rig.StartSession();
            AtOnce([&] { rig.user.StopRecord(); }, [&] { rig.user.ResumeRecord(); });
        } else {
            AtOnce([&] { rig.user.StopRecord(); }, [&] { rig.EndSession(); });
            rig.StartSession();
        }
        ASSERT_TRUE(
            WaitUntil([&] { return !rig.user.FileOpen() && !rig.user.m_fUserRecording.load(); }, 3000));
        const auto files = rig.Files("USER_MJPEG_");
        ASSERT_FALSE(files.empty());
        for (const std::string& file : files) {
            const qntcheck::Result r = qntcheck::Check(ReadFile(file));
            ASSERT_TRUE(r.ok) << file << ": " << r.error;
            EXPECT_EQ(r.records.size(), 2u) << file;
        }
    }
    EXPECT_TRUE(rig.failures.empty());
}

// Closing the window ends the alarm recording while a lost stream's tear-down
// ends the recorder thread: the stop never reads the thread as it goes, and
// every recording is closed whole and listed.
TEST(AlarmRecorder, ATerminateMeetingTheSessionEndClosesTheRecordingWhole) {
    Rig rig;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        rig.StartAlarm();
        rig.Feed(2);
        rig.Settle();
        AtOnce([&] { rig.alarm.Terminate(); }, [&] { rig.EndSession(); });
        rig.StartSession();
        ASSERT_TRUE(WaitUntil([&] { return !rig.alarm.m_fFileOpen.load(); }, 3000));
    }
    const auto files = rig.Files("ALARM_MJPEG_");
    ASSERT_EQ(files.size(), 60u);
    for (const std::string& file : files) {
        const qntcheck::Result r = qntcheck::Check(ReadFile(file));
        ASSERT_TRUE(r.ok) << file << ": " << r.error;
        EXPECT_GE(r.records.size(), 2u) << file;
    }
    EXPECT_EQ(rig.IndexItems().size(), 60u);
    EXPECT_TRUE(rig.failures.empty());
}

TEST(RecorderEnvironment, AWriteFailureIsToldInTheStringTableText) {
    testsupport::MessageBoxRecorder boxes;
    AppRecorderEnvironment()->recordFailed(RecordFailure{RecordFailure::Kind::WriteFailed, true, false,
                                                         "/rec/ALARM_MJPEG_061221T093005_AB12.qnt", ENOSPC});
    ASSERT_TRUE(platform::HasString(4931));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{platform::LoadStringText(4931) +
                                                      "\n/rec/ALARM_MJPEG_061221T093005_AB12.qnt"});
}

TEST(UserRecorder, StartInAMissingFolderFails) {
    Rig rig;
    std::string f = rig.folder + "/missing/deeper";
    EXPECT_FALSE(rig.user.StartRecord(f));
    EXPECT_FALSE(rig.user.m_fNewFile.load());
    EXPECT_FALSE(rig.user.ResumeRecord());
}

TEST(FrameHandoff, ARecorderThatStopsGivesBackAFrameItNeverTook) {
    FrameHandoff h;
    h.Open();
    ASSERT_TRUE(h.Acquire(nullptr));
    EXPECT_TRUE(h.Handoff(true));
    h.Close(); // the recorder ends without taking the frame
    platform::Event stop(true, false);
    stop.Set();
    EXPECT_EQ(platform::WaitForSingle(&h.m_hFrameMutex, 0), platform::WAIT_OBJECT_0);
    h.m_hFrameMutex.Release();
    // Closed: frames are not handed over, the mutex comes straight back.
    ASSERT_TRUE(h.Acquire(nullptr));
    EXPECT_FALSE(h.Handoff(true));
    EXPECT_EQ(h.m_hFrameMutex.Count(), 1);
}

TEST(FrameHandoff, FeederWaitingForABusyRecorderWakesOnTheSessionEnd) {
    FrameHandoff h;
    ASSERT_TRUE(h.Acquire(nullptr));
    platform::Event end(true, false);
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        end.Set();
    });
    EXPECT_FALSE(h.Acquire(&end));
    t.join();
}

// ---- what the operator is told when the alarm index or the disk fails ----

std::string NotListedText(const std::string& recording) {
    return "The alarm recording " + recording + " could not be added to the alarm index " +
           SystemConfig::AlarmDataPath() +
           ", so the Alarm List will not show it. Check that the program folder can be written and has free "
           "space.";
}

std::string RestartedText(const std::string& kept) {
    return "The alarm index " + SystemConfig::AlarmDataPath() + " was damaged. It was kept as " + kept +
           " and a new alarm index was started.";
}

std::string WriteFailedText(const std::string& recording) {
    return "Write record file is failed, the recording was closed. Check the disk and the record path.\n" +
           recording;
}

// The names of the files in a folder, hidden ones too, whose names start with prefix.
std::vector<std::string> FolderFiles(const std::string& folder, const char* prefix = "") {
    std::vector<std::string> names;
    for (const QString& n :
         QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (n.startsWith(prefix))
            names.push_back(n.toStdString());
    return names;
}

AlarmDBItem_Struct ListedItem(const std::string& file, DWORD frames) {
    AlarmDBItem_Struct it{};
    CopyToField(it.szRecordFile, sizeof it.szRecordFile, file);
    CopyToField(it.strSourceIP, sizeof it.strSourceIP, "10.0.0.5");
    it.dwFrameCount = frames;
    return it;
}

// One alarm of two live frames; the path of its recording.
std::string RecordOneAlarm(Rig& rig) {
    const auto before = rig.Files("ALARM_MJPEG_");
    rig.StartAlarm();
    rig.Feed(2);
    rig.StopAlarm();
    for (const std::string& f : rig.Files("ALARM_MJPEG_"))
        if (std::find(before.begin(), before.end(), f) == before.end())
            return f;
    ADD_FAILURE() << "no new recording";
    return {};
}

// The index cannot take the item: the operator hears of it at the first such
// alarm, naming the recording and the index, and not again while it goes on
// failing; once the index takes an item again, a later failure is told anew.
TEST(AlarmRecorder, AnAlarmTheIndexCannotTakeIsToldOnceNamingBothFiles) {
    std::unique_ptr<testsupport::FileSizeLimit> limit;
    struct Cause {
        const char* name;
        std::function<void(Rig&)> make;  // the index cannot be written from here on
        std::function<void(Rig&)> clear; // it can again
    };
    const Cause causes[] = {
        {"AlarmData.dat is a folder",
         [](Rig& rig) {
             const QString index = QString::fromStdString(rig.home.File("AlarmData.dat"));
             QFile::remove(index);
             ASSERT_TRUE(QDir().mkpath(index));
         },
         [](Rig& rig) { ASSERT_TRUE(QDir().rmdir(QString::fromStdString(rig.home.File("AlarmData.dat")))); }},
        // A full disk: an index of ten items (3164 bytes) cannot grow past
        // 3300 bytes, while a recording of a few frames fits.
        {"the disk is full",
         [&limit](Rig& rig) {
             if (!rig.home.Exists("AlarmData.dat")) {
                 std::vector<AlarmDBItem_Struct> ten;
                 for (int i = 0; i < 10; ++i)
                     ten.push_back(ListedItem(rig.folder + "/old" + std::to_string(i) + ".qnt", DWORD(i)));
                 ASSERT_TRUE(ReplaceFileContents(SystemConfig::AlarmDataPath(), BuildAlarmDataFile(ten)));
             }
             limit = std::make_unique<testsupport::FileSizeLimit>(3300);
             ASSERT_TRUE(limit->Set());
         },
         [&limit](Rig&) { limit.reset(); }},
    };

    for (const Cause& cause : causes) {
        SCOPED_TRACE(cause.name);
        Rig rig;
        cause.make(rig);
        const std::string indexBefore = ReadFile(SystemConfig::AlarmDataPath());
        const std::string first = RecordOneAlarm(rig);
        EXPECT_EQ(rig.boxes.Texts(), std::vector<std::string>{NotListedText(first)});
        const std::string second = RecordOneAlarm(rig);
        EXPECT_EQ(rig.boxes.Texts().size(), 1u); // said once
        // The recordings themselves are whole, and the index is as it was.
        for (const std::string& file : {first, second}) {
            const qntcheck::Result r = qntcheck::Check(ReadFile(file));
            EXPECT_TRUE(r.ok) << file << ": " << r.error;
        }
        EXPECT_EQ(ReadFile(SystemConfig::AlarmDataPath()), indexBefore);
        EXPECT_EQ(QDir(QString::fromStdString(rig.home.Path())).entryList({"AlarmData.dat.*"}).size(), 0);

        cause.clear(rig);
        const std::string third = RecordOneAlarm(rig);
        const auto items = rig.IndexItems();
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(std::string(items.back().szRecordFile), third);
        EXPECT_EQ(rig.boxes.Texts().size(), 1u);

        cause.make(rig);
        const std::string fourth = RecordOneAlarm(rig);
        EXPECT_EQ(rig.boxes.Texts(), (std::vector<std::string>{NotListedText(first), NotListedText(fourth)}));
        cause.clear(rig);
    }
}

// Damaged alarm indexes: their bytes, and which of the items a and b (in
// DamagedIndexItems) go on into a new index.
struct Damage {
    const char* name;
    std::string bytes;
    size_t carried; // items of the damaged index that go on into the new one
};

std::vector<AlarmDBItem_Struct> DamagedIndexItems() {
    return {ListedItem("/rec/a.qnt", 11), ListedItem("/rec/b.qnt", 22)};
}

std::vector<Damage> Damages() {
    std::string countsFive = BuildAlarmDataFile(DamagedIndexItems()) + std::string(100, '\0');
    countsFive[2] = 5;
    std::string countsOne = BuildAlarmDataFile(DamagedIndexItems());
    countsOne[2] = 1;
    return {
        {"wrong magic", std::string("\x11\x22\x01\x00", 4) + std::string(316, 'x'), 0},
        {"a count past the file's size", countsFive, 2},
        {"a count short of the file's size", countsOne, 1},
        {"a header cut short", std::string("\x87", 1), 0},
    };
}

// A damaged index is kept aside byte for byte under a name of its own (an
// earlier kept one is never replaced), the operator is told once, and a new
// index lists the alarm, after the whole items the damaged one still held.
TEST(AlarmRecorder, ADamagedIndexIsKeptAsideAndANewOneListsTheAlarm) {
    const std::vector<AlarmDBItem_Struct> two = DamagedIndexItems();
    for (const Damage& d : Damages()) {
        SCOPED_TRACE(d.name);
        Rig rig;
        rig.home.Write("AlarmData.dat.damaged", "kept earlier");
        rig.home.Write("AlarmData.dat", d.bytes);
        const std::string first = RecordOneAlarm(rig);
        const std::string kept = SystemConfig::AlarmDataPath() + ".damaged-2";
        EXPECT_EQ(rig.boxes.Texts(), std::vector<std::string>{RestartedText(kept)});
        EXPECT_EQ(ReadFile(kept), d.bytes);
        EXPECT_EQ(rig.home.Read("AlarmData.dat.damaged"), "kept earlier");

        const std::string second = RecordOneAlarm(rig);
        EXPECT_EQ(rig.boxes.Texts().size(), 1u);
        const std::string index = ReadFile(SystemConfig::AlarmDataPath());
        const ParsedAlarmFile f =
            ParseAlarmDataFile({reinterpret_cast<const BYTE*>(index.data()), index.size()});
        ASSERT_EQ(f.status, AlarmFileStatus::Ok);
        EXPECT_TRUE(f.exactSize);
        ASSERT_EQ(f.items.size(), d.carried + 2);
        for (size_t i = 0; i < d.carried; ++i)
            EXPECT_STREQ(f.items[i].szRecordFile, two[i].szRecordFile);
        EXPECT_EQ(std::string(f.items[d.carried].szRecordFile), first);
        EXPECT_EQ(std::string(f.items[d.carried + 1].szRecordFile), second);
        EXPECT_EQ(f.items[d.carried].dwFrameCount, 2u);
        EXPECT_STREQ(f.items[d.carried].strSourceIP, "192.168.1.77");
    }
}

// A damaged index on a program folder with no room for its successor stays
// where it is, byte for byte: nothing is kept aside, and the operator reads
// only that the alarm could not be listed. Once there is room, the next
// alarm's index is written and the damaged one kept aside.
TEST(AlarmRecorder, ADamagedIndexWhoseSuccessorCannotBeWrittenStaysWhereItIs) {
    const std::vector<AlarmDBItem_Struct> two = DamagedIndexItems();
    for (const Damage& d : Damages()) {
        SCOPED_TRACE(d.name);
        Rig rig;
        rig.home.Write("AlarmData.dat", d.bytes);
        // A recording of two frames (300 bytes) fits; the smallest new index
        // (320 bytes: one item) does not.
        auto full = std::make_unique<testsupport::FileSizeLimit>(310);
        ASSERT_TRUE(full->Set());
        const std::string first = RecordOneAlarm(rig);
        EXPECT_EQ(rig.boxes.Texts(), std::vector<std::string>{NotListedText(first)});
        EXPECT_EQ(ReadFile(SystemConfig::AlarmDataPath()), d.bytes);
        EXPECT_EQ(FolderFiles(rig.home.Path(), "AlarmData.dat"), std::vector<std::string>{"AlarmData.dat"});

        full.reset();
        const std::string second = RecordOneAlarm(rig);
        const std::string kept = SystemConfig::AlarmDataPath() + ".damaged";
        EXPECT_EQ(rig.boxes.Texts(), (std::vector<std::string>{NotListedText(first), RestartedText(kept)}));
        EXPECT_EQ(ReadFile(kept), d.bytes);
        const auto items = rig.IndexItems();
        ASSERT_EQ(items.size(), d.carried + 1);
        for (size_t i = 0; i < d.carried; ++i)
            EXPECT_STREQ(items[i].szRecordFile, two[i].szRecordFile);
        EXPECT_EQ(std::string(items[d.carried].szRecordFile), second);
    }
}

// A recording path too long for an index item: the recording is made, and
// the operator learns why the Alarm List will not show it.
TEST(AlarmRecorder, ARecordPathTooLongForTheIndexIsTold) {
    Rig rig;
    rig.folder += "/" + std::string(240, 'p');
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(rig.folder)));
    const std::string file = RecordOneAlarm(rig);
    EXPECT_GT(file.size(), 259u);
    EXPECT_EQ(rig.boxes.Texts(),
              std::vector<std::string>{"The alarm recording " + file +
                                       " could not be added to the alarm index: its path is longer than 259 "
                                       "characters. Choose a shorter record path."});
    EXPECT_TRUE(rig.IndexItems().empty());
}

// A disk that fills during a recording: the operator is told at the first
// write that fails, while the alarm or the RECORD button is still on, once;
// the file keeps the records that fitted, closed whole.
TEST(Recorders, AFullDiskIsToldAtTheFirstFailedWriteOncePerRecording) {
    // 90 header bytes and records of 95: five records and their index fit in
    // 640 bytes, the sixth record does not.
    for (const bool alarm : {true, false}) {
        SCOPED_TRACE(alarm ? "alarm recording" : "manual recording");
        Rig rig;
        testsupport::FileSizeLimit full(640);
        ASSERT_TRUE(full.Set());
        rig.Start(alarm);
        if (HasFatalFailure())
            return;
        rig.Feed(5);
        rig.Settle();
        EXPECT_TRUE(rig.boxes.Texts().empty());
        rig.Feed(1); // the sixth frame does not fit
        ASSERT_TRUE(WaitUntil([&] { return !rig.boxes.Texts().empty(); }));
        const auto files = rig.Files(alarm ? "ALARM_MJPEG_" : "USER_MJPEG_");
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(rig.boxes.Texts(), std::vector<std::string>{WriteFailedText(files[0])});
        if (alarm) {
            EXPECT_TRUE(rig.alarm.m_fFileOpen.load()); // the alarm is still on
        }
        rig.Feed(10);
        if (alarm) {
            rig.StopAlarm();
        } else {
            rig.user.StopRecord();
            EXPECT_FALSE(rig.user.FileOpen());
        }
        EXPECT_EQ(rig.boxes.Texts().size(), 1u);
        const qntcheck::Result r = qntcheck::Check(ReadFile(files[0]));
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.records.size(), 5u);
        EXPECT_EQ(r.headerCount, 5u);
    }
}

// A full file goes on in a new one; when the new one cannot be made (the
// record folder went away meanwhile) the operator is told at once that the
// recording was closed, naming the file that could not be created and why,
// and the full file stays whole.
TEST(Recorders, ANewFileThatCannotBeMadeAfterAFullOneIsToldByName) {
    for (const bool alarm : {true, false}) {
        SCOPED_TRACE(alarm ? "alarm recording" : "manual recording");
        Rig rig;
        rig.Start(alarm);
        if (HasFatalFailure())
            return;
        rig.Feed(6000);
        rig.Settle();
        const auto full = rig.Files(alarm ? "ALARM_MJPEG_" : "USER_MJPEG_");
        ASSERT_EQ(full.size(), 1u);
        const std::string moved = rig.home.File("moved");
        ASSERT_EQ(std::rename(rig.folder.c_str(), moved.c_str()), 0);
        rig.Feed(1);
        ASSERT_TRUE(WaitUntil([&] { return !rig.boxes.Texts().empty(); }));
        const std::vector<std::string> told = rig.boxes.Texts();
        ASSERT_EQ(told.size(), 1u);
        const std::string prefix = "The recording was closed: its next file " + rig.folder +
                                   (alarm ? "/ALARM_MJPEG_" : "/USER_MJPEG_");
        const std::string suffix =
            ".qnt could not be created (No such file or directory). Check the disk and the record path.";
        ASSERT_GT(told[0].size(), prefix.size() + suffix.size());
        EXPECT_EQ(told[0].substr(0, prefix.size()), prefix);
        EXPECT_EQ(told[0].substr(told[0].size() - suffix.size()), suffix);
        rig.Feed(3);
        if (alarm)
            rig.StopAlarm();
        else
            rig.user.StopRecord();
        EXPECT_EQ(rig.boxes.Texts().size(), 1u);
        const std::string kept = moved + full[0].substr(rig.folder.size());
        const qntcheck::Result r = qntcheck::Check(ReadFile(kept));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.records.size(), 6000u);
    }
}

// One manual recording of two frames; the path of its file.
std::string RecordOneManual(Rig& rig) {
    rig.Start(false);
    rig.Feed(2);
    rig.Settle();
    rig.user.StopRecord();
    EXPECT_TRUE(WaitUntil([&] { return !rig.user.m_fUserRecording.load(); }));
    return rig.user.m_Writer.Path();
}

// A recording that cannot begin (a record folder it may not write into, a
// disk with no room for the first frame, also after an earlier recording):
// the operator reads that it could not be started and why, naming no file
// that is not there, and no file without a frame is left behind.
TEST(Recorders, ARecordingThatCannotBeginSaysSoAndLeavesNoEmptyFile) {
    enum class Cause { ReadOnlyFolder, FullAtTheFirstFrame, FullForASecondRecording };
    struct Row {
        const char* name;
        Cause cause;
        bool alarm;
    };
    const Row rows[] = {
        {"alarm, read-only record folder", Cause::ReadOnlyFolder, true},
        {"manual, read-only record folder", Cause::ReadOnlyFolder, false},
        {"alarm, full disk at the first frame", Cause::FullAtTheFirstFrame, true},
        {"manual, full disk at the first frame", Cause::FullAtTheFirstFrame, false},
        {"alarm, full disk for a second recording", Cause::FullForASecondRecording, true},
        {"manual, full disk for a second recording", Cause::FullForASecondRecording, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.Feed(3); // frames in the ring before the alarm
        std::string earlier;
        if (row.cause == Cause::FullForASecondRecording) {
            earlier = row.alarm ? RecordOneAlarm(rig) : RecordOneManual(rig);
            if (!row.alarm) {
                // A manual file is named after the second: a new second, a new file.
                ASSERT_TRUE(WaitUntil([&] {
                    std::string f = rig.folder;
                    return UserRecordPath(f) != earlier;
                }));
            }
        }
        const std::vector<std::string> before = FolderFiles(rig.folder);
        const size_t listed = rig.IndexItems().size();
        ASSERT_TRUE(rig.boxes.Texts().empty());

        std::unique_ptr<testsupport::ReadOnlyFolder> readOnly;
        std::unique_ptr<testsupport::FileSizeLimit> full;
        if (row.cause == Cause::ReadOnlyFolder) {
            readOnly = std::make_unique<testsupport::ReadOnlyFolder>(rig.folder);
            ASSERT_TRUE(readOnly->Set());
        } else {
            // The 90-byte header fits, the first record of 95 bytes does not.
            full = std::make_unique<testsupport::FileSizeLimit>(150);
            ASSERT_TRUE(full->Set());
        }
        std::string f = rig.folder;
        if (!row.alarm && row.cause == Cause::ReadOnlyFolder) {
            // Refused at once; the RECORD button tells the operator.
            EXPECT_FALSE(rig.user.StartRecord(f));
        } else if (row.alarm) {
            if (row.cause == Cause::ReadOnlyFolder) {
                ASSERT_TRUE(rig.alarm.StartRecord(f));
            } else {
                rig.StartAlarm();
                rig.Feed(1);
            }
            ASSERT_TRUE(WaitUntil([&] { return !rig.boxes.Texts().empty(); }));
            rig.alarm.StopRecord();
            ASSERT_TRUE(WaitUntil([&] { return !rig.alarm.m_fFileOpen.load(); }));
        } else {
            rig.Start(false);
            rig.Feed(1);
            ASSERT_TRUE(WaitUntil([&] { return !rig.boxes.Texts().empty(); }));
            EXPECT_FALSE(rig.user.FileOpen());
        }
        rig.Feed(2); // the rest of the alarm goes unrecorded
        std::vector<std::string> expected;
        const std::string tail = "). Check the disk and the record path.";
        if (row.cause == Cause::ReadOnlyFolder && row.alarm) {
            std::lock_guard<std::mutex> l(rig.failuresLock);
            ASSERT_EQ(rig.failures.size(), 1u);
            const std::string& file = rig.failures[0];
            EXPECT_EQ(file.substr(0, rig.folder.size() + 13), rig.folder + "/ALARM_MJPEG_");
            expected.push_back("The alarm recording could not be started: the file " + file +
                               " could not be created (Permission denied" + tail);
        } else if (row.cause != Cause::ReadOnlyFolder) {
            expected.push_back(std::string(row.alarm ? "The alarm recording" : "The recording") +
                               " could not be started: no frame could be written to " + rig.folder +
                               " (File too large" + tail);
        }
        EXPECT_EQ(rig.boxes.Texts(), expected);
        EXPECT_EQ(FolderFiles(rig.folder), before);
        EXPECT_EQ(rig.IndexItems().size(), listed);
        if (!earlier.empty()) {
            const qntcheck::Result r = qntcheck::Check(ReadFile(earlier));
            EXPECT_TRUE(r.ok) << r.error;
        }
    }
}

// A manual recording into a file that was there before (a restart within the
// same second empties it) that gets no frame: the file is not removed.
TEST(UserRecorder, AFileThatWasThereBeforeIsNeverRemoved) {
    Rig rig;
    const std::string name = rig.home.Write("rec/USER_MJPEG_061221T093005_UR.qnt", "an earlier recording");
    testsupport::FileSizeLimit full(150);
    ASSERT_TRUE(full.Set());
    ASSERT_TRUE(rig.user.m_Writer.Create(name));
    rig.user.m_fNewFile = TRUE;
    rig.user.m_hStartEvent.Set();
    ASSERT_TRUE(WaitUntil([&] { return rig.user.m_Handoff.IsOpen(); }));
    rig.Feed(1);
    ASSERT_TRUE(WaitUntil([&] { return !rig.boxes.Texts().empty(); }));
    EXPECT_EQ(rig.boxes.Texts(), std::vector<std::string>{
                                     "The recording could not be started: no frame could be "
                                     "written to " +
                                     rig.folder + " (File too large). Check the disk and the record path."});
    EXPECT_TRUE(rig.home.Exists("rec/USER_MJPEG_061221T093005_UR.qnt"));
}

TEST(QntFormat, RecordHeadLayoutAndSum) {
    FrameInfo_Struct info{};
    info.dwFrameNumber = 2;
    info.dwLength = 0x1234;
    info.wWidth = 640;
    info.wHeight = 228;
    info.dwTimeStamp = 0xAABBCCDD;
    info.bySelectedChannel = 4;
    BYTE head[40];
    ASSERT_EQ(BuildQntRecordHead(head, info), 31u);
    EXPECT_EQ(head[0], 0xFF);
    EXPECT_EQ(head[3], 0xE0);
    EXPECT_EQ(head[25], 29); // terminator position
    EXPECT_EQ(head[29], 0xFF);
    EXPECT_EQ(head[30], 0xFF);
    unsigned sum = 0;
    for (int i = 0; i < 27; ++i)
        sum += head[i];
    EXPECT_EQ(head[27] | (head[28] << 8), int(sum & 0xFFFF));

    info.dwVideoLoss = 1;
    ASSERT_EQ(BuildQntRecordHead(head, info), 32u);
    EXPECT_EQ(head[1], 0x08);
    EXPECT_EQ(head[23], 1);
    EXPECT_EQ(head[26], 30);
}

TEST(QntFormat, DottedAddressTable) {
    struct Row {
        const char* text;
        BYTE a[4];
    };
    const Row rows[] = {{"192.168.1.10", {192, 168, 1, 10}},
                        {"10.0.0", {10, 0, 0, 0}},
                        {"cam.example.com", {0, 0, 0, 0}},
                        {"1.2.3.4.5", {1, 2, 3, 4}}};
    for (const Row& r : rows) {
        BYTE out[4];
        ParseDottedAddress(r.text, out);
        EXPECT_EQ(0, std::memcmp(out, r.a, 4)) << r.text;
    }
}

} // namespace
