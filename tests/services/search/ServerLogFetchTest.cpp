// Reading the event log page by page from the simulated device: requests,
// progress commands, outcomes, limits, faults and cancelling.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <mutex>

#include "platform/WindowMessage.h"
#include "services/search/SearchTestSupport.h"
#include "services/search/ServerLogFetch.h"

using namespace searchtest;

namespace {

struct ProgressLog {
    std::mutex lock;
    std::vector<std::pair<int, int>> commands;
    ProgressSender Sender() {
        return [this](int c, int v) {
            std::lock_guard<std::mutex> g(lock);
            commands.emplace_back(c, v);
        };
    }
};

using Commands = std::vector<std::pair<int, int>>;

class ServerLogFetchTest : public SearchDeviceTest {
  protected:
    // One whole reading on this thread.
    ServerLogOutcome Read(unsigned maxLogList) {
        buffer.assign(kServerLogBufferSize, 0);
        progress.commands.clear();
        count = -1;
        ServerLogFetch f;
        f.uMaxLogList = maxLogList;
        f.lpStopEvent = &stop;
        f.lpLogBuffer = buffer.data();
        f.lpLogCount = &count;
        f.progress = progress.Sender();
        return ReadServerLog(f);
    }
    std::vector<std::string> States() const { return ParamsOf("/Getlog.cgi", "STATE"); }
    void LogOf(int entries, int skew = 0) {
        sim::SimOptions o;
        o.logEntries = entries;
        StartDevice(o);
        device->State().Log().SetCountSkew(skew);
    }

    platform::Event stop{true, false};
    std::vector<BYTE> buffer;
    std::atomic<int> count{-1};
    ProgressLog progress;
};

} // namespace

TEST_F(ServerLogFetchTest, ReadsPagesOfThirtyUntilAShortOne) {
    LogOf(75);
    EXPECT_EQ(Read(300), ServerLogOutcome::Done);
    EXPECT_EQ(count.load(), 75);
    EXPECT_EQ(States(), (std::vector<std::string>{"COUNT", "LAST", "PRE", "PRE"}));
    EXPECT_EQ(progress.commands, (Commands{{1, 0}, {2, 75}, {3, 30}, {3, 60}, {4, 0}}));
    // Newest entry first, as the device sends it: the 75th entry of the log.
    const auto newest = device->State().Log().Page("check", true);
    EXPECT_TRUE(std::equal(newest.begin(), newest.begin() + 32, buffer.begin()));
    const SERVER_LOG_RECORD last = ServerLogRecordAt(buffer.data(), 74);
    EXPECT_EQ(last.event_id, 0x1u); // the oldest entry of the simulator's log is POWER ON
    EXPECT_EQ(buffer[75 * 32], 0);  // nothing behind the entries read
}

TEST_F(ServerLogFetchTest, StopsAtTheAimOrTheBuffer) {
    struct Case {
        int entries;
        unsigned maxLogList;
        int pages; // page requests
        int count;
    };
    const Case cases[] = {
        {5000, 5000, 69, 2048}, // the buffer holds 2048 entries
        {420, 40, 2, 40},       // two pages read, the count cut to the aim
        {420, 0, 1, 0},         // aim 0: the first page is still asked for
        {60, 300, 2, 60},       // two full pages reach the count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        LogOf(c.entries);
        EXPECT_EQ(Read(c.maxLogList), ServerLogOutcome::Done);
        EXPECT_EQ(count.load(), c.count);
        EXPECT_EQ(int(States().size()), 1 + c.pages);
        EXPECT_EQ(progress.commands.back(), (std::pair<int, int>{4, 0}));
    }
}

TEST_F(ServerLogFetchTest, EmptyAndFailedReadings) {
    LogOf(0);
    EXPECT_EQ(Read(300), ServerLogOutcome::Empty);
    EXPECT_TRUE(progress.commands.empty());
    EXPECT_EQ(States(), (std::vector<std::string>{"COUNT"}));

    // The count request refused: no progress shown.
    device->State().Log().SetEntries(sim::MakeEventLog(device->Profile(), 100));
    SetFault("/Getlog.cgi:status=500@1");
    EXPECT_EQ(Read(300), ServerLogOutcome::Failed);
    EXPECT_TRUE(progress.commands.empty());

    // The second page refused: the bar goes, the entries so far stay.
    SetFault("/Getlog.cgi:status=500@3");
    EXPECT_EQ(Read(300), ServerLogOutcome::Failed);
    EXPECT_EQ(progress.commands, (Commands{{1, 0}, {2, 100}, {3, 30}, {4, 0}}));
    EXPECT_EQ(count.load(), 30);
}

TEST_F(ServerLogFetchTest, ACountThatDisagreesWithThePages) {
    // The log shrank after the count: the reading ends at the short page.
    LogOf(45, 55);
    EXPECT_EQ(Read(300), ServerLogOutcome::Done);
    EXPECT_EQ(count.load(), 45);
    // One entry went after the count: an empty page ends the reading.
    LogOf(60, 1);
    EXPECT_EQ(Read(300), ServerLogOutcome::Done);
    EXPECT_EQ(count.load(), 60);
    EXPECT_EQ(States(), (std::vector<std::string>{"COUNT", "LAST", "PRE", "PRE"}));
    // It grew: the count caps what is handed on.
    LogOf(200, -150);
    EXPECT_EQ(Read(300), ServerLogOutcome::Done);
    EXPECT_EQ(count.load(), 50);
    // A count that is no number or is negative reads as an empty log.
    LogOf(200, -400);
    EXPECT_EQ(Read(300), ServerLogOutcome::Empty);
}

TEST_F(ServerLogFetchTest, AReplyCutShortStopsTheReadingAndSaysSo) {
    // Each cut reply brings half its body, then the connection closes.
    struct Case {
        const char* fault;
        unsigned maxLogList;
        ServerLogOutcome outcome;
        int count;     // entries handed on (-1: the count is not written)
        size_t states; // requests sent
        Commands progress;
    };
    const Case cases[] = {
        // The count reply: "COUNT=75;" cut to "COUN" is no count, not an empty log.
        {"/Getlog.cgi:closemidbody@1", 300, ServerLogOutcome::Cut, -1, 1, {}},
        // The first page: 15 of its 30 entries came; no short page ends the log here.
        {"/Getlog.cgi:closemidbody@2", 300, ServerLogOutcome::Cut, 15, 2, {{1, 0}, {2, 75}, {4, 0}}},
        // The second page: its 15 whole entries are kept behind the first 30.
        {"/Getlog.cgi:closemidbody@3", 300, ServerLogOutcome::Cut, 45, 3, {{1, 0}, {2, 75}, {3, 30}, {4, 0}}},
        // What came already holds the 40 entries asked for: the reading is whole.
        {"/Getlog.cgi:closemidbody@3", 40, ServerLogOutcome::Done, 40, 3, {{1, 0}, {2, 40}, {3, 30}, {4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " max " + std::to_string(c.maxLogList));
        LogOf(75);
        SetFault(c.fault);
        EXPECT_EQ(Read(c.maxLogList), c.outcome);
        EXPECT_EQ(count.load(), c.count);
        EXPECT_EQ(States().size(), c.states);
        EXPECT_EQ(progress.commands, c.progress);
        // The entries handed on are the device's own, newest first.
        const auto newest = device->State().Log().Page("check", true);
        if (c.count > 0) {
            EXPECT_TRUE(std::equal(newest.begin(), newest.begin() + 32, buffer.begin()));
        }
    }
}

TEST_F(ServerLogFetchTest, ASetStopEventEndsWithoutAnOutcome) {
    LogOf(75);
    stop.Set();
    EXPECT_EQ(Read(300), ServerLogOutcome::Stopped);
    EXPECT_EQ(progress.commands, (Commands{{1, 0}, {2, 75}, {4, 0}}));
    EXPECT_EQ(States(), (std::vector<std::string>{"COUNT"}));
}

// The thread posts its outcome to the page's window; a cancel stalls nothing.
class LogOwner : public QObject {
  public:
    LogOwner() : handle(platform::RegisterWindow(this)) {}
    ~LogOwner() override { platform::UnregisterWindow(handle); }
    bool event(QEvent* e) override {
        if (platform::WindowMessageEvent::MessageOf(e) == WM_POSTGETLOGSTATUS) {
            outcomes.push_back(int(static_cast<platform::WindowMessageEvent*>(e)->WParam()));
            return true;
        }
        return QObject::event(e);
    }
    bool WaitForOutcome() {
        for (int i = 0; i < 1000 && outcomes.empty(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        return !outcomes.empty();
    }
    platform::WindowHandle handle;
    std::vector<int> outcomes;
};

TEST_F(ServerLogFetchTest, TheReaderPostsItsOutcomeAndCancels) {
    LogOf(420);
    LogOwner owner;
    CServerLogReader reader;
    ASSERT_TRUE(reader.Start(300, owner.handle, progress.Sender()));
    EXPECT_FALSE(reader.Start(300, owner.handle, progress.Sender()) && reader.IsRunning());
    ASSERT_TRUE(owner.WaitForOutcome());
    EXPECT_EQ(owner.outcomes, std::vector<int>{int(ServerLogOutcome::Done)});
    EXPECT_EQ(reader.Count(), 300);
    EXPECT_EQ(ServerLogRecordAt(reader.Buffer(), 0).event_id,
              ServerLogRecordAt(device->State().Log().Page("check", true).data(), 0).event_id);

    // A device that stalls: the cancel wakes the request and nothing is posted.
    owner.outcomes.clear();
    device->ClearRequests();
    SetFault("/Getlog.cgi:stall@2");
    ASSERT_TRUE(reader.Start(300, owner.handle, progress.Sender()));
    ASSERT_TRUE(WaitForRequests("/Getlog.cgi", 2));
    reader.Cancel();
    EXPECT_FALSE(reader.IsRunning());
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.outcomes.empty());
}
