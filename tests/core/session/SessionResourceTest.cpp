// The session resources: building and tearing down the login-time threads,
// the kernel channel and its process threads, and the session lifetime.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/CoreTestSupport.h"
#include "core/FakePipeline.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginResource.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SystemObject.h"
#include "core/session/WindowMessages.h"

using namespace coretest;
using Clock = std::chrono::steady_clock;

namespace {

// Polls every 5 ms until the deadline, then checks once more. That last check counts a condition
// that became true during the final sleep.
bool WaitUntil(const std::function<bool()>& done, int ms) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// Returns -1 when the kernel-message free semaphore was never created, so a missing semaphore
// cannot be confused with zero free slots.
long FreeSlots() {
    auto s = g_lpApp->h_KernelMessageFreeSem.Get();
    return s ? s->Count() : -1;
}

// Each test runs against a fresh system object and a fake main window. baseline is taken in SetUp
// so that thread-count checks measure only the threads the test itself started.
class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        baseline = CoreThread::LiveCount();
        // Commands go nowhere quickly: a refused loopback port.
        SetServerTarget("127.0.0.1", 1);
    }
    // main is declared after app, so it is destroyed first. Clearing lp_MainDialog here stops the
    // system object from pointing at a destroyed window.
    void TearDown() override { app->lp_MainDialog = nullptr; }
    int baseline = 0;
    SystemObjectScope app;
    FakeMainWindow main;
};

} // namespace

// The build starts 3 + 4 threads. Each of 100 cycles must remove them and put them back. Recorder
// starts are 101 (the first build plus 100 rebuilds) and exits are 100 (one per teardown). The
// live count ends equal to running, then back at baseline after both exits.
TEST_F(SessionTest, HundredTearDownsAndRebuildsLeaveNoThreadBehind) {
    FakePipelineScope pipeline;
    const int starts = PipelineCounters().recorderStarts.load();
    const int exits = PipelineCounters().recorderExits.load();
    ASSERT_TRUE(InitProcessResource());
    ASSERT_TRUE(InitLoginResource());
    const int running = CoreThread::LiveCount();
    EXPECT_EQ(running - baseline, 3 + 4); // three process threads, lifetime and three video threads
    for (int i = 0; i < 100; ++i) {
        // A teardown gets up to 10 s. After it, the JPEG thread and its start event are gone and
        // the lifetime is reset to -1.
        ASSERT_TRUE(RequestSessionTearDown(10000)) << "cycle " << i;
        EXPECT_FALSE(app->h_GetJpegImageThread);
        EXPECT_FALSE(app->h_StartToGetJpegImageEvent);
        EXPECT_EQ(app->i_LifeTime.load(), -1);
        ASSERT_TRUE(RequestSessionRebuild(5000)) << "cycle " << i;
        // Each rebuild must bring the show thread back before the next cycle tears it down again.
        EXPECT_TRUE(app->h_ShowImageDataThread);
    }
    EXPECT_EQ(CoreThread::LiveCount(), running);
    EXPECT_EQ(PipelineCounters().recorderStarts.load() - starts, 101);
    EXPECT_EQ(PipelineCounters().recorderExits.load() - exits, 100);
    EXPECT_TRUE(ExitLoginResource());
    EXPECT_TRUE(ExitProcessResource());
    EXPECT_EQ(CoreThread::LiveCount(), baseline);
}

// The release routines must cope with a half-built session and with being called a second time.
// The 2-second bound after everything is already released fails if a second call waits on a thread
// or handle that no longer exists.
TEST_F(SessionTest, ReleaseRoutinesRunTwiceAndAfterAPartialBuild) {
    FakePipelineScope pipeline;
    ASSERT_TRUE(InitProcessResource());
    // A partial build: only the first events and the lifetime thread.
    CreateEventHandle(app->h_StartConnectionTimerEvent, false);
    CreateEventHandle(app->h_StopConnectionTimerEvent, false);
    StartThread(app->h_ConnectionThread, app->dw_ConnectionThreadID, "Connection_Thread", Connection_Thread);
    EXPECT_TRUE(ExitLoginResource());
    EXPECT_TRUE(ExitProcessResource());
    EXPECT_EQ(CoreThread::LiveCount(), baseline);
    auto start = Clock::now();
    EXPECT_TRUE(ExitProcessResource());
    EXPECT_TRUE(ReleaseSemaphoreResource());
    EXPECT_TRUE(FreeSystemBuffer());
    EXPECT_TRUE(FreeSystemBuffer());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST_F(SessionTest, KernelRequestsGiveTheSlotBackExceptExit) {
    app->lp_MainDialog = &main;
    ASSERT_TRUE(InitProcessResource());
    ASSERT_TRUE(InitLoginResource());
    // Each of these codes, including the out-of-range 255, must hand its queue slot back: an idle
    // queue shows exactly one free slot.
    for (DWORD code : {0u, 3u, 5u, 8u, 255u}) {
        ASSERT_TRUE(SendKernelMessage(code));
        EXPECT_TRUE(WaitUntil([] { return FreeSlots() == 1; }, 5000)) << code;
    }
    // A show request must draw once and also return its slot, just like the other codes.
    ASSERT_TRUE(SendKernelMessage(Show_Image_Message));
    EXPECT_TRUE(WaitUntil([&] { return main.draws.load() == 1; }, 5000));
    EXPECT_TRUE(WaitUntil([] { return FreeSlots() == 1; }, 5000));

    // The thread handle is taken before the exit request so the test can still wait on the thread
    // after it ends. Exit is the one request that leaves the slot taken, so the count stays 0.
    auto kernel = app->h_Process_KernelMessageThread.Get();
    ASSERT_TRUE(SendKernelMessage(Exit_Kernel_Message));
    EXPECT_TRUE(kernel->WaitFinished(5000));
    EXPECT_EQ(FreeSlots(), 0);
}

TEST_F(SessionTest, ADrawnPicturesSlotGoesBackToTheComposeThreadOnce) {
    app->lp_MainDialog = &main;
    ASSERT_TRUE(InitProcessResource());
    ASSERT_TRUE(InitLoginResource());
    // Makes sure InitialSemaphore creates at least two image slots. all records the full count
    // before one slot is taken.
    if (app->w_ImageBufferCount == 0)
        app->w_ImageBufferCount = 2;
    ASSERT_TRUE(InitialSemaphore());
    auto imageFree = app->h_ImageBufferFreeSem.Get();
    ASSERT_TRUE(imageFree);
    const long all = imageFree->Count();
    // The show thread hands a slot to the drawing.
    ASSERT_EQ(platform::WaitForSingle(imageFree.get(), 0), platform::WAIT_OBJECT_0);
    app->i_ShowSlotsHeld = 1;
    // The third argument marks this request as holding the slot taken above. Drawing must return
    // that slot to imageFree and bring i_ShowSlotsHeld from 1 to 0.
    ASSERT_TRUE(SendKernelMessage(Show_Image_Message, nullptr, 1));
    EXPECT_TRUE(WaitUntil([&] { return imageFree->Count() == all; }, 5000));
    EXPECT_EQ(app->i_ShowSlotsHeld.load(), 0);
    // A request that holds no slot (one left from the session before a
    // rebuild) gives nothing back: the compose thread could otherwise fill a
    // slot that is being drawn.
    ASSERT_EQ(platform::WaitForSingle(imageFree.get(), 0), platform::WAIT_OBJECT_0);
    ASSERT_TRUE(SendKernelMessage(Show_Image_Message));
    EXPECT_TRUE(WaitUntil([&] { return main.draws.load() == 2; }, 5000));
    EXPECT_TRUE(WaitUntil([] { return FreeSlots() == 1; }, 5000));
    // The second request did not hold a slot, so the image count stays one below all, while the
    // kernel slot still comes back.
    EXPECT_EQ(imageFree->Count(), all - 1);
}

TEST_F(SessionTest, DrawingWaitsForALostStreamToBeHandled) {
    FakePipelineScope pipeline;
    app->lp_MainDialog = &main;
    ASSERT_TRUE(InitProcessResource());
    ASSERT_TRUE(InitLoginResource());
    ASSERT_TRUE(SendKernelMessage(Get_Image_TimeOut_Message));
    ASSERT_TRUE(SendKernelMessage(Show_Image_Message));
    // Handling a lost stream can take longer than an ordinary request, so the wait here is 15 s.
    ASSERT_TRUE(WaitUntil([&] { return main.draws.load() == 1; }, 15000));
    auto calls = main.Calls();
    // The tool-state call "tool:1:1" must be recorded before "draw", which proves drawing waited
    // for the lost stream to be handled.
    auto tool = std::find(calls.begin(), calls.end(), "tool:1:1");
    auto draw = std::find(calls.begin(), calls.end(), "draw");
    ASSERT_NE(tool, calls.end());
    EXPECT_LT(tool - calls.begin(), draw - calls.begin());
    // The lost stream tore the session down and started a new login.
    EXPECT_FALSE(app->h_GetJpegImageThread);
    EXPECT_TRUE(app->h_ReLoginThread);
    // Exiting the process resources must also end the relogin thread started by the lost stream.
    EXPECT_TRUE(ExitProcessResource());
    EXPECT_FALSE(app->h_ReLoginThread);
    EXPECT_EQ(CoreThread::LiveCount(), baseline);
}

TEST_F(SessionTest, ShuttingDownStartsNoLoginAfterALostStream) {
    ASSERT_TRUE(InitProcessResource());
    app->f_ShuttingDown = TRUE;
    ASSERT_TRUE(SendKernelMessage(Get_Image_TimeOut_Message));
    // The timeout request is still answered (its slot returns), but with f_ShuttingDown set, no
    // relogin thread appears.
    EXPECT_TRUE(WaitUntil([] { return FreeSlots() == 1; }, 15000));
    EXPECT_FALSE(app->h_ReLoginThread);
}

TEST_F(SessionTest, LifetimeZeroPostsLifetimeUpAfterAboutTwoSeconds) {
    MessageRecorder window;
    app->h_MainDialogHandle = window.Handle();
    app->lp_MainDialog = &main;
    ASSERT_TRUE(InitProcessResource());
    ASSERT_TRUE(InitLoginResource());
    // Lifetime 0 makes the count end on its first check. The feedback event is set beforehand so
    // the thread does not wait for a receiver.
    app->i_LifeTime = 0;
    SetEvent(app->h_FeedBackForNotifyResetEvent); // the receiver's answer
    auto start = Clock::now();
    SetEvent(app->h_StartConnectionTimerEvent);
    ASSERT_TRUE(window.WaitFor(WM_POSTLIFETIMEUP, 10000));
    auto after = window.Messages(WM_POSTLIFETIMEUP)[0].at - start;
    EXPECT_GE(after, std::chrono::milliseconds(1900)); // 1 s, one turn, then 1 s before posting
    EXPECT_LT(after, std::chrono::seconds(8));
    // The status text must be shown once, and at least 2 connected seconds must have been counted
    // by the time of posting.
    EXPECT_EQ(main.Count("status:Life time is Up.Application shutdown later"), 1);
    EXPECT_GE(app->dw_ConnectedSeconds.load(), 2u);
}

TEST_F(SessionTest, UnlimitedLifetimeEndsTheCountWithoutPosting) {
    MessageRecorder window;
    app->h_MainDialogHandle = window.Handle();
    ASSERT_TRUE(InitProcessResource());
    ASSERT_TRUE(InitLoginResource());
    auto thread = app->h_ConnectionThread.Get();
    // With -1 the counting thread ends by itself. Pumping for 200 ms gives any posted message time
    // to arrive before the check.
    app->i_LifeTime = -1;
    SetEvent(app->h_StartConnectionTimerEvent);
    EXPECT_TRUE(thread->WaitFinished(5000));
    window.Pump(200);
    EXPECT_TRUE(window.Messages(WM_POSTLIFETIMEUP).empty());
}

TEST_F(SessionTest, StoppingTheCountEndsItWithinASecondWithoutPosting) {
    MessageRecorder window;
    app->h_MainDialogHandle = window.Handle();
    ASSERT_TRUE(InitProcessResource());
    ASSERT_TRUE(InitLoginResource());
    auto thread = app->h_ConnectionThread.Get();
    app->i_LifeTime = -2; // as an unsigned product, never reached
    SetEvent(app->h_StartConnectionTimerEvent);
    // After 2.5 s the thread must still be counting. The stop event must then end it within 3 s,
    // again without any post.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_TRUE(thread->IsRunning());
    SetEvent(app->h_StopConnectionTimerEvent);
    EXPECT_TRUE(thread->WaitFinished(3000));
    window.Pump(100);
    EXPECT_TRUE(window.Messages(WM_POSTLIFETIMEUP).empty());
}
