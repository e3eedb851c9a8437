/*
 * Builds one static LoginThreadTable. Its three video-thread bodies wait on g_lpApp's end events
 * or on their stop event, and its recorder hooks only raise shared counters. The receiver also
 * answers a reset by setting the feedback event before it ends. A body returns at once when an
 * event it needs is missing.
 */
#include "core/FakePipeline.h"

#include "core/session/App_Struct.h"

namespace coretest {
namespace {

DWORD FakeReceiver(platform::Event& stop) {
    PipelineCounters().receivers.fetch_add(1);
    auto end = g_lpApp->h_EndofGetJpegImageEvent.Get();
    auto reset = g_lpApp->h_NotifyGetJPEGImageThreadResetEvent.Get();
    if (!end || !reset)
        return 0;
    // Only a wake by reset, the first object, sets the feedback event; a wake by end or stop ends
    // the thread without it.
    if (WaitForObjects({reset, end, UnownedRef(stop)}, platform::INFINITE_WAIT) == platform::WAIT_OBJECT_0)
        SetEvent(g_lpApp->h_FeedBackForNotifyResetEvent);
    return 0;
}

DWORD FakeCompose(platform::Event& stop) {
    if (auto end = g_lpApp->h_EndofGetJpegImageEvent.Get())
        WaitForObjects({end, UnownedRef(stop)}, platform::INFINITE_WAIT);
    return 0;
}

DWORD FakeShow(platform::Event& stop) {
    if (auto end = g_lpApp->h_EndofShowImageEvent.Get())
        WaitForObjects({end, UnownedRef(stop)}, platform::INFINITE_WAIT);
    return 0;
}

LoginThreadTable MakeTable() {
    LoginThreadTable t{};
    t.getJpegImageThread = FakeReceiver;
    t.composeImageDataThread = FakeCompose;
    t.showImageDataThread = FakeShow;
    t.createRecorderThreads = [](BYTE) { PipelineCounters().recorderStarts.fetch_add(1); };
    t.exitRecorderThreads = [] { PipelineCounters().recorderExits.fetch_add(1); };
    return t;
}

} // namespace

FakePipelineCounters& PipelineCounters() {
    static FakePipelineCounters c;
    return c;
}

const LoginThreadTable* FakePipelineTable() {
    static const LoginThreadTable table = MakeTable();
    return &table;
}

} // namespace coretest
