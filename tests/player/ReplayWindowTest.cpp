/*
 * Tests the player side that shows recordings: ParsePlayerArguments, the pacing rule
 * CReplayWindow::FrameInterval, CQntFile reading and rescanning a file that grows or shrinks, and
 * CReplayWindow opening, playing, seeking and reporting files it cannot show. A window opened with
 * dynamic loading follows a download. It rereads the file on OnNewData only while the download's
 * CFileMutex is free, and OnDownloadEnded and OnDownloadAborted change its status text. Files are
 * built with qnttest::Builder and written to a QTemporaryDir, using flat-colour JPEG pictures
 * whose centre pixel tells which picture is on screen.
 */
#include "QntBuilder.h"
#include "core/player/CFileMutex.h"
#include "core/player/PlayerProtocol.h"
#include "player/CPictureView.h"
#include "player/CQntFile.h"
#include "player/CReplayWindow.h"
#include "player/PlayerArguments.h"

#include <QFile>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using qnttest::Builder;

namespace {

class ReplayWindow : public ::testing::Test {
  protected:
    // Widgets need the application object before any window is created.
    void SetUp() override { qnttest::EnsureApplication(); }

    // The file is created or truncated and is closed when f goes out of scope, so later readers
    // see all the bytes.
    QString Write(const QString& name, const std::vector<uint8_t>& bytes) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    }
    // Appends bytes[from, to) the way a download adds to the file.
    void Append(const QString& path, const std::vector<uint8_t>& bytes, size_t from, size_t to) {
        QFile f(path);
        f.open(QIODevice::Append);
        f.write(reinterpret_cast<const char*>(bytes.data() + from), qint64(to - from));
    }

    // Three pictures, 40 ms apart: red, green, blue.
    Builder ThreeFrames() {
        Builder b;
        b.Add(qnttest::Jpeg(Qt::red), 5000);
        b.Add(qnttest::Jpeg(Qt::green), 5040);
        b.Add(qnttest::Jpeg(Qt::blue), 5080);
        return b;
    }

    static QColor Centre(const CReplayWindow& w) {
        const QImage& i = w.View()->Picture();
        // An invalid QColor when nothing is shown makes the colour checks fail instead of
        // crashing.
        return i.isNull() ? QColor() : i.pixelColor(i.width() / 2, i.height() / 2);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(PlayerArguments, PathAndSwitches) {
    struct Case {
        QStringList args;
        QString path;
        bool convert, dynamic;
    };
    // A path is taken as it is and may contain spaces; CONVERT=0 sets convert, DYNAMICLOAD=1 sets
    // dynamicLoad, and a switch given alone leaves the path empty.
    const Case cases[] = {
        {{}, "", false, false},
        {{"/rec/a b.qnt"}, "/rec/a b.qnt", false, false},
        {{"/rec/CH01_0001.dvr", "CONVERT=0"}, "/rec/CH01_0001.dvr", true, false},
        {{"/rec/CH01_0001.dvr", "DYNAMICLOAD=1"}, "/rec/CH01_0001.dvr", false, true},
        {{"CONVERT=0"}, "", true, false},
    };
    for (const Case& c : cases) {
        const PlayerArguments a = ParsePlayerArguments(c.args);
        EXPECT_EQ(a.path, c.path);
        EXPECT_EQ(a.convert, c.convert);
        EXPECT_EQ(a.dynamicLoad, c.dynamic);
    }
}

TEST(ReplayPace, FollowsTheTimeValuesWithinBounds) {
    struct Case {
        uint32_t from, to;
        int ms;
    };
    // The gap between time values is used as milliseconds when it is positive and at most 5000; an
    // equal or falling value, a start of 0 or a gap of 5001 falls back to kDefaultIntervalMs.
    const Case cases[] = {{1000, 1040, 40},
                          {1000, 1000, CReplayWindow::kDefaultIntervalMs},
                          {0, 1040, CReplayWindow::kDefaultIntervalMs},
                          {2000, 1000, CReplayWindow::kDefaultIntervalMs},
                          {1000, 1000 + 5000, 5000},
                          {1000, 1000 + 5001, CReplayWindow::kDefaultIntervalMs}};
    for (const Case& c : cases) {
        QntFrame a, b;
        a.timeValue = c.from;
        b.timeValue = c.to;
        EXPECT_EQ(CReplayWindow::FrameInterval(a, b), c.ms) << c.from << " " << c.to;
    }
}

TEST_F(ReplayWindow, FileReadsRecordsLargerThanOnePieceAndAppendedLater) {
    Builder b;
    // 3 << 20 bytes is 3 MiB.
    std::vector<uint8_t> big(3 << 20, 0x5A); // a record larger than the first piece read
    b.Add(big, 1);
    const size_t firstEnd = b.bytes.size();
    b.Add(qnttest::Jpeg(Qt::red), 2);
    b.Close(2);
    const QString path =
        Write("big.qnt", std::vector<uint8_t>(b.bytes.begin(), b.bytes.begin() + long(firstEnd)));
    CQntFile file;
    ASSERT_EQ(file.Open(path), CQntFile::Opened);
    ASSERT_EQ(file.Frames().size(), 1u);
    EXPECT_EQ(file.Status(), QntStatus::Incomplete);
    // The whole 3 MiB payload comes back even though it is larger than the first piece read.
    EXPECT_EQ(file.ReadPayload(file.Frames()[0]).size(), qsizetype(big.size()));
    Append(path, b.bytes, firstEnd, b.bytes.size());
    // Rescan reports the one new frame and now reaches the closing index.
    EXPECT_EQ(file.Rescan(), 1u);
    EXPECT_EQ(file.Status(), QntStatus::Complete);
    // A file cut short under the reader gives no payload, and no crash.
    QFile::resize(path, qint64(firstEnd) - 10);
    EXPECT_TRUE(file.ReadPayload(file.Frames()[1]).isEmpty());
}

TEST_F(ReplayWindow, PlaysEveryPictureInOrderAndStopsAtTheEnd) {
    Builder b = ThreeFrames();
    b.Close(5080);
    CReplayWindow w;
    ASSERT_TRUE(w.OpenFile(Write("USER_MJPEG_261214T093015_UR.qnt", b.bytes)));
    EXPECT_EQ(w.FrameCount(), 3);
    EXPECT_EQ(w.CurrentFrame(), 0);
    // The first picture, red, shows as soon as the file opens, and the slider runs from 0 to the
    // last index, 2.
    EXPECT_GT(Centre(w).red(), 200);
    EXPECT_EQ(w.Slider()->maximum(), 2);
    // Playback advances by itself and stops on the last picture; the 10 s only bounds a failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.CurrentFrame() == 2 && !w.IsPlaying(); }, 10000));
    EXPECT_GT(Centre(w).blue(), 200);
    EXPECT_EQ(w.Slider()->value(), 2);
    EXPECT_TRUE(w.StatusText().contains("end of recording")) << w.StatusText().toStdString();
}

TEST_F(ReplayWindow, SliderMovesThePosition) {
    Builder b = ThreeFrames();
    b.Close(5080);
    CReplayWindow w;
    ASSERT_TRUE(w.OpenFile(Write("a.qnt", b.bytes)));
    // Setting the slider moves to that picture and displays it.
    w.Slider()->setValue(1);
    EXPECT_EQ(w.CurrentFrame(), 1);
    EXPECT_GT(Centre(w).green(), 200);
}

TEST_F(ReplayWindow, AFileItCannotReadShowsWhy) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // A header and closing index with no records can be read but has nothing to show.
    Builder empty;
    empty.Close(0);
    const Case cases[] = {{"notes.txt", {'h', 'e', 'l', 'l', 'o'}, "not a recording file"},
                          {"junk.qnt", std::vector<uint8_t>(200, 0x41), "not a recording file"},
                          {"empty.qnt", empty.bytes, "holds no pictures"}};
    // Each unreadable file leaves a message naming the path and the reason, and leaves the slider
    // disabled.
    for (const Case& c : cases) {
        CReplayWindow w;
        const QString path = Write(c.name, c.bytes);
        EXPECT_FALSE(w.OpenFile(path)) << c.name;
        EXPECT_TRUE(w.MessageText().contains(path)) << w.MessageText().toStdString();
        EXPECT_TRUE(w.MessageText().contains(c.reason)) << w.MessageText().toStdString();
        EXPECT_FALSE(w.Slider()->isEnabled());
    }
    CReplayWindow w;
    // A path with no file gives a different reason.
    EXPECT_FALSE(w.OpenFile(m_dir.filePath("missing.qnt")));
    EXPECT_TRUE(w.MessageText().contains("cannot be opened"));
}

TEST_F(ReplayWindow, AGrowingDownloadPlaysAsNoticesArriveUnderItsLock) {
    Builder b = ThreeFrames();
    // The second record's offset is also where the first record ends.
    const size_t firstEnd = b.offsets[1];
    const QString path = Write("CH01_0001.qnt", {}); // the download has not written anything yet
    CFileMutex download;
    // A mutex made by MakeDownloadMutexName plays the downloader's part; SetMutexName below ties
    // the window to it.
    ASSERT_TRUE(download.Create(CFileMutex::MakeDownloadMutexName(4242)));

    CReplayWindow w;
    // Opening with dynamic loading accepts the empty file and shows a waiting message instead of
    // failing.
    ASSERT_TRUE(w.OpenFile(path, true));
    EXPECT_TRUE(w.MessageText().startsWith("Waiting"));
    w.SetMutexName(QString::fromStdString(download.Name()));
    EXPECT_EQ(w.MutexName().toStdString(), download.Name());

    // While the download holds the lock the player leaves the file alone.
    ASSERT_TRUE(download.Lock(0));
    Append(path, b.bytes, 0, firstEnd);
    w.OnNewData(firstEnd);
    EXPECT_EQ(w.FrameCount(), 0);
    download.Unlock();
    // Once the lock is free, even a notice of 0 makes the window read the file and find the first
    // picture.
    w.OnNewData(0);
    ASSERT_EQ(w.FrameCount(), 1);
    EXPECT_EQ(w.CurrentFrame(), 0);

    Append(path, b.bytes, firstEnd, b.bytes.size());
    // The rest arrives; the window plays to the last picture and then reports that it is waiting
    // for more.
    w.OnNewData(b.bytes.size() - firstEnd);
    EXPECT_EQ(w.FrameCount(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.CurrentFrame() == 2; }, 10000));
    EXPECT_TRUE(w.StatusText().contains("waiting for more")) << w.StatusText().toStdString();
    // A download end with code 0 replaces the waiting text with the completion text.
    w.OnDownloadEnded(0);
    EXPECT_TRUE(w.StatusText().contains("Download complete.")) << w.StatusText().toStdString();
    EXPECT_FALSE(w.StatusText().contains("waiting"));
}

TEST_F(ReplayWindow, EndAndAbortAreShown) {
    struct Case {
        bool abort;
        uint32_t code;
        const char* text;
    };
    // End code 1 reads as cancelled, and the two abort codes name a network or a file error.
    const Case cases[] = {{false, 1, "Download cancelled."},
                          {true, PLAYER_ABORT_NETWORK_ERROR, "network error"},
                          {true, PLAYER_ABORT_FILE_ERROR, "file error"}};
    for (const Case& c : cases) {
        Builder b = ThreeFrames();
        CReplayWindow w;
        ASSERT_TRUE(w.OpenFile(Write("d.qnt", b.bytes), true));
        c.abort ? w.OnDownloadAborted(c.code) : w.OnDownloadEnded(c.code);
        EXPECT_TRUE(w.StatusText().contains(c.text)) << w.StatusText().toStdString();
    }
    CReplayWindow w;
    // A download that ends having written nothing leaves the empty-file message.
    ASSERT_TRUE(w.OpenFile(Write("never.qnt", {}), true));
    w.OnDownloadEnded(1);
    EXPECT_TRUE(w.MessageText().contains("holds no pictures"));
}
