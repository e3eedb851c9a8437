/*
 * Tests how CWindowFinder picks a process's window. A subclass overrides window enumeration with a
 * fixed list to check each filter mask and the exact, case-sensitive class exclusions. A search
 * fills the list of kept windows that GetCount and GetWindowHandle then read, so the mask is set
 * before each search. A plain finder is also shown to find the test process through a listening
 * Unix socket at its player channel path, and to lose it once the socket is gone.
 */
#include "services/backup/CWindowFinder.h"
#include "core/player/RuntimeFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A finder over a fixed list of windows.
class ListedWindows : public CWindowFinder {
  public:
    // The windows the override hands back, in this order, to every search.
    std::vector<WINDOW_RECORD> windows;

  protected:
    // Replaces the system enumeration, so each search sees only the listed records.
    std::vector<WINDOW_RECORD> EnumerateTopLevelWindows() const override { return windows; }
};

// Builds one record. It is visible and has no parent unless the caller says otherwise.
WINDOW_RECORD Window(DWORD pid, uintptr_t handle, const char* cls, bool visible = true, bool child = false) {
    WINDOW_RECORD r;
    r.dwProcessId = pid;
    r.hWnd = handle;
    r.strClassName = cls;
    r.fVisible = visible;
    r.fHasParent = child;
    return r;
}

} // namespace

TEST(WindowFinder, TheFirstWindowOfTheProcessThatTheFilterKeeps) {
    ListedWindows f;
    f.windows = {Window(10, 100, "Shell"), Window(20, 200, "Hidden", false), Window(20, 201, "Player"),
                 Window(20, 202, "Tool", true, true), Window(30, 300, "Owned", true, true)};
    // With no mask, process 20's first record wins even though it is invisible.
    EXPECT_EQ(f.FindWindowByProcessId(20), 200u); // mask 0 keeps every window
    // A process with no record gives handle 0.
    EXPECT_EQ(f.FindWindowByProcessId(99), 0u);

    struct Case {
        DWORD mask;
        std::vector<uintptr_t> kept;
    };
    // Worked case for WF_SKIP_CHILD: it drops 202 and 300, whose fHasParent is true, leaving 100,
    // 200 and 201.
    const Case cases[] = {
        {WF_SKIP_INVISIBLE, {100, 201, 202, 300}},
        {WF_SKIP_VISIBLE, {200}},
        {WF_SKIP_INVISIBLE | WF_SKIP_VISIBLE, {100, 201, 202, 300}}, // 0x02 only without 0x01
        {WF_SKIP_CHILD, {100, 200, 201}},
        {WF_SKIP_TOPLEVEL, {202, 300}},
        {WF_SKIP_CLASSES, {100, 200, 202, 300}},
    };
    // Only "Player" matches a record, so WF_SKIP_CLASSES drops 201 alone. The lowercase name
    // matches nothing.
    f.AddExcludedClass("Player");
    f.AddExcludedClass("player"); // exact, case-sensitive
    for (const Case& c : cases) {
        f.SetFilterMask(c.mask);
        // Process 0 is searched only for the kept list it leaves. Here that list holds windows of
        // every process.
        f.FindWindowByProcessId(0);
        std::vector<uintptr_t> kept;
        for (int i = 0; i < f.GetCount(); ++i)
            kept.push_back(f.GetWindowHandle(i));
        EXPECT_EQ(kept, c.kept) << c.mask;
    }
    f.SetFilterMask(WF_SKIP_INVISIBLE);
    // Invisible 200 is skipped, so 201 is the first kept window of process 20.
    EXPECT_EQ(f.FindWindowByProcessId(20), 201u);
    EXPECT_EQ(f.GetClassName(uintptr_t(201)), "Player");
    // An unknown handle gives an empty class name, and an index past the list gives a null record.
    EXPECT_EQ(f.GetClassName(uintptr_t(555)), "");
    EXPECT_EQ(f.GetRecord(7), nullptr);
}

TEST(WindowFinder, FindsAProcessByItsPlayerChannel) {
    const std::string path = PlayerChannelPath(::getpid());
    ASSERT_FALSE(path.empty());
    CWindowFinder finder;
    // With no socket at the channel path, the process is not found.
    EXPECT_EQ(finder.FindWindowByProcessId(DWORD(::getpid())), 0u); // no channel yet

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // Copies the terminating zero along with the path.
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    ::unlink(path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    // A found process is reported with its pid as the handle.
    EXPECT_EQ(finder.FindWindowByProcessId(DWORD(::getpid())), uintptr_t(::getpid()));
    EXPECT_FALSE(finder.GetClassName(uintptr_t(::getpid())).empty());
    EXPECT_FALSE(finder.GetModuleText(uintptr_t(::getpid())).empty());
    ::close(fd);
    ::unlink(path.c_str());
    // After close and unlink, the process is not found again.
    EXPECT_EQ(finder.FindWindowByProcessId(DWORD(::getpid())), 0u);
}
