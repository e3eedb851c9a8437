/*
 * Builds and tears down one viewing session's events and threads in the system object.
 * InitLoginResource creates the start and end events, then starts the lifetime thread, the three
 * video threads from the login thread table and the recorders. ExitLoginResource signals the end
 * events, ends the threads in a set order with bounded waits, and closes the events. Both hold
 * m_SessionResourceLock for their whole run, so one cannot run on another thread while the other
 * is running.
 */
#include "core/session/LoginResource.h"

#include <chrono>
#include <thread>

#include "core/session/App_Struct.h"
#include "core/session/LoginThreads.h"
#include "core/session/MainWindowInterface.h"
#include "core/session/WindowMessages.h"

namespace {

// A null table entry counts as started, so the remaining threads and the recorders are still set
// up.
BOOL StartVideoThread(ThreadHandle& handle, DWORD& id, const char* name, LoginThreadBody body) {
    if (!body)
        return TRUE; // not part of this build
    return StartThread(handle, id, name, body);
}

} // namespace

BOOL InitLoginResource() {
    App_Struct* app = g_lpApp;
    if (!app)
        return FALSE;
    std::lock_guard<std::recursive_mutex> lock(app->m_SessionResourceLock);
    const LoginThreadTable& t = GetLoginThreadTable();
    // The end-of-get event is manual-reset, so once set it stays set for every thread waiting on
    // it; the other events here are auto-reset.
    CreateEventHandle(app->h_StartToGetJpegImageEvent, false);
    CreateEventHandle(app->h_EndofGetJpegImageEvent, true);
    CreateEventHandle(app->h_StartConnectionTimerEvent, false);
    CreateEventHandle(app->h_StopConnectionTimerEvent, false);
    if (!StartThread(app->h_ConnectionThread, app->dw_ConnectionThreadID, "Connection_Thread",
                     Connection_Thread))
        return FALSE;
    CreateEventHandle(app->h_StartToShowImageEvent, false);
    CreateEventHandle(app->h_EndofShowImageEvent, false);
    CreateEventHandle(app->h_FinishShowImageJobEvent, false);
    app->b_VideoFormat = 0;
    if (!StartVideoThread(app->h_GetJpegImageThread, app->dw_GetJpegImageThreadID,
                          "Jpeg_TCP_Get_Image_Data_Thread", t.getJpegImageThread))
        return FALSE;
    if (!StartVideoThread(app->h_ComposeImageDataThread, app->dw_ComposeImageDataThreadID,
                          "Jpeg_Compose_Image_Data_Thread", t.composeImageDataThread))
        return FALSE;
    if (!StartVideoThread(app->h_ShowImageDataThread, app->dw_ShowImageDataThreadID,
                          "Jpeg_Show_Image_Data_Thread", t.showImageDataThread))
        return FALSE;
    if (t.createRecorderThreads)
        t.createRecorderThreads(app->b_VideoFormat.load());
    return TRUE;
}

BOOL ExitLoginResource() {
    App_Struct* app = g_lpApp;
    if (!app)
        return TRUE;
    std::lock_guard<std::recursive_mutex> lock(app->m_SessionResourceLock);
    // Setting these events first lets threads waiting on them leave their waits; the 100 ms pause
    // gives them that time before any thread is ended.
    SetEvent(app->h_NotifyGetJPEGImageThreadResetEvent);
    SetEvent(app->h_EndofShowImageEvent);
    SetEvent(app->h_EndofGetJpegImageEvent);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EndThread(app->h_PlayAudioWavThread, 10);
    EndThread(app->h_ConnectionThread, 30);
    // Up to 2 s is allowed for the feedback to the reset notification, then the thread gets a 500
    // ms end bound; a closed feedback handle skips the wait.
    if (app->h_GetJpegImageThread) {
        if (auto feedback = app->h_FeedBackForNotifyResetEvent.Get())
            platform::WaitForSingle(feedback.get(), 2000);
        EndThread(app->h_GetJpegImageThread, 500);
    }
    EndThread(app->h_ComposeImageDataThread, 30);
    app->h_StartToGetJpegImageEvent.Close();
    EndThread(app->h_ShowImageDataThread, 1000);
    if (auto f = GetLoginThreadTable().exitRecorderThreads)
        f();
    // The manual-reset end event stays set until every thread that waits on
    // it (receiver, compose thread, recorders) has ended.
    ResetEvent(app->h_EndofGetJpegImageEvent);
    app->h_EndofGetJpegImageEvent.Close();
    app->h_StartToShowImageEvent.Close();
    app->h_EndofShowImageEvent.Close();
    app->h_FinishShowImageJobEvent.Close();
    app->h_StartConnectionTimerEvent.Close();
    app->h_StopConnectionTimerEvent.Close();
    app->h_WaveBufferDoneEvent.Close();
    app->h_StopAlarmWaveEvent.Close();
    return TRUE;
}

DWORD Connection_Thread(platform::Event& stop) {
    App_Struct* app = g_lpApp;
    app->dw_ConnectedSeconds = 0;
    auto start = app->h_StartConnectionTimerEvent.Get();
    auto stopTimer = app->h_StopConnectionTimerEvent.Get();
    if (!start || !stopTimer)
        return 0;
    // The start event is first in the list, so if both events are set the start wins, and the
    // SleepOrStop below then sees the stop.
    if (WaitForObjects({start, UnownedRef(stop)}, platform::INFINITE_WAIT) != platform::WAIT_OBJECT_0)
        return 0;
    if (platform::SleepOrStop(&stop, 1000))
        return 0;
    // A lifetime of -1 ends the thread here, so dw_ConnectedSeconds stays 0.
    if (app->i_LifeTime.load() == -1)
        return 0;
    app->dw_ConnectedSeconds = 1;
    for (;;) {
        uint32_t r = WaitForObjects({stopTimer, UnownedRef(stop)}, 1000);
        if (r != platform::WAIT_TIMEOUT)
            return 0; // stopped
        // fetch_add returns the old count, so adding 1 gives the new one. With i_LifeTime 2 the
        // loop breaks when the count reaches 120, about two minutes after the start event.
        DWORD seconds = app->dw_ConnectedSeconds.fetch_add(1) + 1;
        if (seconds >= DWORD(app->i_LifeTime.load()) * 60u)
            break;
    }
    // SetEvent fails only on a closed handle, and then no feedback is awaited; the wait ends after
    // 5 s or at stop.
    if (SetEvent(app->h_NotifyGetJPEGImageThreadResetEvent)) {
        if (auto feedback = app->h_FeedBackForNotifyResetEvent.Get())
            WaitForObjects({feedback, UnownedRef(stop)}, 5000);
    }
    if (MainWindowInterface* main = app->lp_MainDialog.load()) {
        main->ClearHeaderText();
        main->ClearAlarmChannelText();
        main->SetStatusText("Life time is Up.Application shutdown later");
    }
    if (platform::SleepOrStop(&stop, 1000))
        return 0;
    platform::PostMessage(app->h_MainDialogHandle.load(), WM_POSTLIFETIMEUP, 0, 0);
    return 0;
}
