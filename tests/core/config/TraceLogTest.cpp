/*
 * Checks the trace log and the debug trace against real files in a temporary folder. The fixture
 * opens the trace log with a 300-line limit before each test and frees it afterwards, so every
 * test starts with no trace.log. The trace log tests cover creating the file, dropping the oldest
 * line past the limit, an already overfull file, concurrent writers, line breaks inside a message,
 * notable platform lines, and writes after free. The last test takes CDebugTrace through Open,
 * Write, the line limit, Close and Delete.
 */
#include "core/config/TraceLog.h"
#include "core/config/CDebugTrace.h"
#include "platform/Trace.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Splits on CRLF. A tail without CRLF becomes a last element, and a text that ends in CRLF gives
// no empty element, so "a\r\nb" and "a\r\nb\r\n" both give {"a", "b"}.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t p = 0;
    while (p < text.size()) {
        size_t e = text.find("\r\n", p);
        if (e == std::string::npos) {
            out.push_back(text.substr(p));
            break;
        }
        out.push_back(text.substr(p, e - p));
        p = e + 2;
    }
    return out;
}

class TraceLogTest : public ::testing::Test {
  protected:
    void SetUp() override { InitTraceLog(300, m_dir.Path() + "/"); }
    void TearDown() override { FreeTraceLog(); }
    std::string Log() const { return m_dir.Read("trace.log"); }
    testsupport::TempProgramFolder m_dir;
};

} // namespace

TEST_F(TraceLogTest, FirstLineCreatesTheFile) {
    EXPECT_FALSE(m_dir.Exists("trace.log"));
    WriteTraceLog("login success");
    EXPECT_EQ(Log(), "login success\r\n");
}

TEST_F(TraceLogTest, The301stLineDropsTheFirst) {
    for (int i = 1; i <= 301; ++i)
        WriteTraceLog(("line " + std::to_string(i) + (i == 1 ? " which is the longest of all" : "")).c_str());
    auto lines = Lines(Log());
    ASSERT_EQ(lines.size(), 300u);
    EXPECT_EQ(lines.front(), "line 2");
    EXPECT_EQ(lines.back(), "line 301");
    // Nothing of the old, longer first line is left behind the new content.
    EXPECT_EQ(Log().size(), Log().rfind("line 301\r\n") + 10);
}

// The 350 lines already exceed the limit of 300, yet one more write keeps all of them and appends,
// giving 351.
TEST_F(TraceLogTest, AnOverfullFileOnlyGrows) {
    std::string text;
    for (int i = 0; i < 350; ++i)
        text += "old " + std::to_string(i) + "\r\n";
    m_dir.Write("trace.log", text);
    WriteTraceLog("new");
    auto lines = Lines(Log());
    ASSERT_EQ(lines.size(), 351u);
    EXPECT_EQ(lines.front(), "old 0");
    EXPECT_EQ(lines.back(), "new");
}

// Four threads of 20 writes give 80 lines; a line broken by another thread's text would not start
// with "thread ".
TEST_F(TraceLogTest, LinesFromSeveralThreadsNeverInterleave) {
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 20; ++i)
                WriteTraceLog(("thread " + std::to_string(t) + " line " + std::to_string(i)).c_str());
        });
    for (auto& w : writers)
        w.join();
    auto lines = Lines(Log());
    ASSERT_EQ(lines.size(), 80u);
    for (const auto& l : lines)
        EXPECT_EQ(l.rfind("thread ", 0), 0u) << l;
}

TEST_F(TraceLogTest, LineBreaksStayInsideOneLineAndNotableLinesArrive) {
    WriteTraceLog("a\r\nb");
    platform::TraceNotable("WorkerThread : still running after its bound");
    auto lines = Lines(Log());
    ASSERT_EQ(lines.size(), 2u);
    // CR and LF each become one space, which gives two spaces between a and b.
    EXPECT_EQ(lines[0], "a  b");
    EXPECT_EQ(lines[1], "WorkerThread : still running after its bound");
}

TEST_F(TraceLogTest, NothingIsWrittenAfterFree) {
    // A second free is allowed, and neither writer creates the file afterwards.
    FreeTraceLog();
    FreeTraceLog();
    WriteTraceLog("lost");
    platform::TraceNotable("lost too");
    EXPECT_FALSE(m_dir.Exists("trace.log"));
}

TEST(DebugTrace, OpenEmptiesWriteAppendsAndTheLineLimitStartsAfresh) {
    testsupport::TempProgramFolder dir;
    dir.Write("DebugTrace.log", "from the last run\r\n");
    CDebugTrace t;
    EXPECT_FALSE(t.Write("not open"));
    ASSERT_TRUE(t.Open(dir.Path()));
    EXPECT_EQ(dir.Read("DebugTrace.log"), "");
    EXPECT_TRUE(t.Write("one"));
    EXPECT_TRUE(t.Write("two"));
    EXPECT_EQ(dir.Read("DebugTrace.log"), "one\r\ntwo\r\n");
    // Setting the count to the limit makes the next Write start the file over, so only "fresh"
    // remains.
    t.m_dwLineCount = CDebugTrace::kMaxLines; // as after 1048576 lines
    EXPECT_TRUE(t.Write("fresh"));
    EXPECT_EQ(dir.Read("DebugTrace.log"), "fresh\r\n");
    EXPECT_TRUE(t.Close());
    EXPECT_TRUE(t.Close());
    EXPECT_TRUE(t.Delete());
    EXPECT_FALSE(dir.Exists("DebugTrace.log"));
    CDebugTrace bad;
    EXPECT_FALSE(bad.Open(dir.Path() + "/missing/folder"));
}
