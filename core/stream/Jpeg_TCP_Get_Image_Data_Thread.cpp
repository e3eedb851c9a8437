// The stream receiver: one connection per session, one "/Getvideo.cgi"
// request, then frame after frame into the two receive slots.
#include "core/config/TraceLog.h"
#include "core/net/CBlockingSocket.h"
#include "core/session/App_Struct.h"
#include "core/session/SyncHandles.h"
#include "core/session/DeviceModel.h"
#include "core/session/KernelChannel.h"
#include "core/session/MainWindowInterface.h"
#include "core/session/SessionGlobals.h"
#include "core/session/WindowMessages.h"
#include "core/stream/PipelineHooks.h"
#include "core/stream/StreamFrameReader.h"
#include "core/stream/StreamRequest.h"
#include "core/stream/StreamThreads.h"
#include "platform/WorkerThread.h"

#include <chrono>
#include <memory>

// Read timeout handed to every socket Receive of the stream. The receiver copies it once, when it
// builds its frame reader, so a change reaches only the next session.
std::atomic<int> g_iStreamReadTimeout{20};

namespace {

using platform::WAIT_OBJECT_0;

// The process-wide read buffer of the receiver.
BYTE g_byStreamReadBuffer[kStreamReadSize];

// Milliseconds of the steady clock, cut to 32 bits; this only stamps the start of the statistics
// window in dw_StatTick.
DWORD TickCount() {
    return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count());
}

// The header slot shares its index with the receive slot, so the compose thread copies the header
// from the same index it takes the frame from. The static_assert keeps a header from running into
// the next slot.
RTPH_FrameBlock* HeaderSlot(App_Struct* app, WORD index) {
    static_assert(sizeof(RTPH_FrameBlock) <= kFrameHeaderSlotSize);
    return reinterpret_cast<RTPH_FrameBlock*>(app->lp_FrameHeaderSlots.get() +
                                              size_t(index) * kFrameHeaderSlotSize);
}

// Milliseconds and day of week are not compared, so a time that differs only in them counts as
// unchanged and posts nothing.
bool SameDateTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

// What one session of the receiver knows about itself.
struct ReceiverSession {
    App_Struct* app;
    std::string productId;
    PipelineHooks hooks;
    CBlockingSocket socket;
    std::shared_ptr<platform::Event> reset;
    std::shared_ptr<platform::Event> end;
    platform::Event& stop;

    // A reset request or a tear-down in progress: the session ends quietly.
    bool EndingQuietly() const { return stop.IsSet() || (reset && reset->IsSet()) || (end && end->IsSet()); }

    // Acts on what the parser noted for one header; runs on the receiver thread from inside the
    // reader's header callback.
    void ApplyNotes(const HeaderNotes& n);
};

void ReceiverSession::ApplyNotes(const HeaderNotes& n) {
    if (!n.accepted)
        return; // junk or a rejected header: the alarm, its sound and recording go on as they were
    RTPH_Struct& rtph = app->m_RTPH_Struct;
    MainWindowInterface* main = app->lp_MainDialog.load();
    if (n.hasRetrState && hooks.setRetrState)
        hooks.setRetrState(n.retrState);
    if (n.networkBackupNotice && main)
        main->SetStatusText("Network backup,stop video!!");
    // The camera state reaches the toolbar only for a K40T product id.
    if (n.hasCameraState && IsModelK40T(productId))
        platform::PostMessage(hooks.cameraToolbar, WM_POSTCAMERASTATE, n.cameraState, 0);
    // The parse just before stored the frame time into m_RTPH_Struct. It is compared and copied
    // under the device-time lock. The message is posted after the lock is released, and only when
    // the time changed to the second on a K32R or K40T.
    if (n.hasDateTime) {
        bool changed = false;
        {
            std::lock_guard<std::mutex> lock(app->m_DeviceTimeLock);
            if (!SameDateTime(app->st_DeviceTime, rtph.stFrameTime)) {
                app->st_DeviceTime = rtph.stFrameTime;
                changed = true;
            }
        }
        if (changed && (IsModelK32R(productId) || IsModelK40T(productId)))
            platform::PostMessage(app->h_MainDialogHandle.load(), WM_POSTDEVICETIME, 0, 0);
    }
    // Switches to the channel of the lowest set alarm bit, bit 0 being channel 1: bits 0x0006 give
    // channel 2. This needs a K87R-family multi-channel device, the auto-switch setting and an
    // installed hook.
    if (n.motionFieldSeen && IsModelK87RFamily(productId) &&
        IsMultiChannelDevice(app->b_MultiChannel.load()) && app->CSettingINI.m_bAlarmAutoSwitchVideo &&
        hooks.sendChannelSwitch) {
        const WORD bits = rtph.m_wAlarmData.load();
        for (int i = 0; i < 16; ++i)
            if (bits & (1u << i)) {
                hooks.sendChannelSwitch(i + 1);
                break;
            }
    }

    // Only DVR-linked sessions and K32R or K77S-family sessions drive the alarm sound and alarm
    // recording; for the rest, handling ends here.
    const bool alarmModel = (hooks.hasDvrDevice && hooks.hasDvrDevice()) || IsModelK32R(productId) ||
                            IsModelK77SFamily(productId);
    if (!alarmModel)
        return;
    const platform::WindowHandle mainHandle = app->h_MainDialogHandle.load();
    // A start while the sound is already on falls through to the end test. An end posts the same
    // message with 2 as its last argument.
    if (!app->f_AlarmSoundOn.load() && n.soundStart)
        platform::PostMessage(mainHandle, WM_POSTALARMAUDIO, 0, 0);
    else if (n.eventEnd)
        platform::PostMessage(mainHandle, WM_POSTALARMAUDIO, 0, 2);
    CAlarmRecord& alarm = app->m_AlarmRecord;
    // Recording follows each accepted header. activeRecording is set only when a present event
    // field has nonzero bits and trigger-record is on, so the next accepted header without such a
    // field stops an open alarm file.
    if (n.activeRecording && !alarm.m_fFileOpen.load()) {
        std::string folder = app->CSettingINI.m_strRecordPath;
        alarm.StartRecord(folder);
    } else if (!n.activeRecording && alarm.m_fFileOpen.load()) {
        alarm.StopRecord();
    }
}

// Reports the lost stream to the kernel thread. Read failures pass clearFlags false and leave
// f_Connected and f_VideoStreaming as they were.
void LoseStream(App_Struct* app, const char* traceLine, bool clearFlags) {
    if (clearFlags) {
        app->f_Connected = FALSE;
        app->f_VideoStreaming = FALSE;
    }
    WriteTraceLog(traceLine);
    SendKernelMessage(Get_Image_TimeOut_Message);
}

// Ends without a kernel message: clears both flags, closes the socket and signals the reset
// feedback event, so the side that asked for the end sees it done.
DWORD EndQuietly(App_Struct* app, ReceiverSession& s) {
    app->f_Connected = FALSE;
    app->f_VideoStreaming = FALSE;
    s.socket.Cleanup();
    SetEvent(app->h_FeedBackForNotifyResetEvent);
    return 0;
}

} // namespace

DWORD Jpeg_TCP_Get_Image_Data_Thread(platform::Event& stop) {
    App_Struct* app = g_lpApp;
    if (!app)
        return 0;
    auto start = app->h_StartToGetJpegImageEvent.Get();
    if (!start || WaitForObjects({start, UnownedRef(stop)}, platform::INFINITE_WAIT) != WAIT_OBJECT_0)
        return 0;

    ReceiverSession s{app,
                      app->str_ProductID.Get(),
                      GetPipelineHooks(),
                      {},
                      app->h_NotifyGetJPEGImageThreadResetEvent.Get(),
                      app->h_EndofGetJpegImageEvent.Get(),
                      stop};
    auto freeSem = app->h_SocketBufferFreeSem.Get();
    auto fullSem = app->h_SocketBufferFullSem.Get();
    if (!s.reset || !s.end || !freeSem || !fullSem || !app->lp_SocketBuffer || !app->lp_FrameHeaderSlots)
        return 0;

    WriteTraceLog("Got start event");
    app->f_Connected = TRUE;
    // The reset request is cleared before the watcher starts, so a request left from the last
    // session cannot end this one at once.
    s.reset->Reset();
    ResetEvent(app->h_Process_Reply_TerminateEvent);
    SetEvent(app->h_StartToShowImageEvent);
    app->dw_StatTick = TickCount();
    app->dw_ReceivedBytes = 0;
    app->dw_ShownFrames = 0;
    app->dw_StatLastFrames = 0;
    app->dw_StatFrames = 0;

    // A tear-down (the stop event) or a reset request wakes a blocked socket call.
    WakeCallGuard wake([&s] { s.socket.Shutdown(); });
    platform::Event watcherStop(true, false);
    // Wakes a socket call that is blocked. A reset request or the end event shuts the socket down;
    // the watcher's own stop event ends it with nothing done. The reset is set again so the loop's
    // own poll still finds it.
    platform::WorkerThread watcher("stream reset watcher", [&s, &watcherStop] {
        const uint32_t r = WaitForObjects({s.reset, s.end, UnownedRef(watcherStop)}, platform::INFINITE_WAIT);
        if (r == WAIT_OBJECT_0)
            s.reset->Set(); // leave the request for the receiver's own check
        if (r == WAIT_OBJECT_0 || r == WAIT_OBJECT_0 + 1)
            s.socket.Shutdown();
    });
    // Stops and joins the watcher on every return path. It is declared after the watcher and after
    // s, so it is destroyed first and the watcher never outlives the session it reads.
    struct WatcherEnd {
        platform::Event& stop;
        platform::WorkerThread& thread;
        ~WatcherEnd() {
            stop.Set();
            thread.Join(platform::INFINITE_WAIT);
        }
    } watcherEnd{watcherStop, watcher};

    const ServerTarget target = GetServerTarget();
    try {
        s.socket.Create(SOCK_STREAM);
        s.socket.Connect(CSocketAddress(target.serverName.c_str(), target.webPort));
    } catch (const CBlockingSocketException&) {
        if (s.EndingQuietly())
            return EndQuietly(app, s);
        s.socket.Cleanup();
        g_dwStreamError = kStreamErrorConnect;
        LoseStream(app, "sClient.Connect failed", true);
        return 0;
    }
    const std::string request = BuildGetVideoRequest(GetSessionID(), g_strLocalIPAddress.Get());
    try {
        s.socket.SendAll(request.data(), int(request.size()), 10);
    } catch (const CBlockingSocketException&) {
        if (s.EndingQuietly())
            return EndQuietly(app, s);
        s.socket.Cleanup();
        LoseStream(app, "sClient.Write failed", true);
        return 0;
    }

    RTPH_Struct& rtph = app->m_RTPH_Struct;
    HeaderParseInputs inputs;
    inputs.isK40T = IsModelK40T(s.productId);
    // The header callback rereads the alarm-sound flag and the trigger-record setting for every
    // header. The header length that ParseHeader gives back is not used. The header format is
    // fixed from fNewHeader here.
    StreamFrameReader reader(
        [&s, timeout = g_iStreamReadTimeout.load()](BYTE* dst, int max) {
            return s.socket.Receive(reinterpret_cast<char*>(dst), max, timeout);
        },
        [&](std::span<const BYTE> header, RTPH_FrameBlock* slotHeader) {
            inputs.alarmSoundOn = app->f_AlarmSoundOn.load();
            inputs.alarmTriggerRecord = app->CSettingINI.m_bAlarmTriggerRecord != 0;
            int length = 0;
            HeaderNotes notes;
            rtph.ParseHeader(header, &length, slotHeader, inputs, &notes);
            s.ApplyNotes(notes);
        },
        g_byStreamReadBuffer, rtph.fNewHeader.load() != 0, inputs.isK40T);

    for (;;) {
        if (platform::WaitForSingle(s.reset.get(), 0) == WAIT_OBJECT_0)
            return EndQuietly(app, s);
        // Waits at most 10000 ms for a receive slot the compose thread has given back; index 0
        // means one was taken.
        const uint32_t r = WaitForObjects({freeSem, s.end, UnownedRef(stop)}, 10000);
        if (r != WAIT_OBJECT_0) {
            if (r == WAIT_OBJECT_0 + 1) {
                // Only a tear-down sets the end event: the session ends without a new login.
                g_dwStreamError = kStreamErrorEnded;
                return EndQuietly(app, s);
            }
            // The stop event, or a failed wait during a tear-down, ends quietly. Otherwise a
            // timeout means no slot came back for ten seconds.
            if (s.EndingQuietly())
                return EndQuietly(app, s);
            s.socket.Cleanup();
            if (r == platform::WAIT_TIMEOUT) {
                g_dwStreamError = kStreamErrorNoSlot;
                LoseStream(app, "dwResult == WAIT_TIMEOUT Get_Image_TimeOut_Message", true);
            } else {
                LoseStream(app, "dwResult == else Get_Image_TimeOut_Message", true);
            }
            return 0;
        }

        if (!app->f_VideoStreaming.load())
            app->f_VideoStreaming = TRUE;
        if (!app->f_VideoRunning.load())
            app->f_VideoRunning = TRUE;
        const WORD slot = app->w_SocketBufferWriteIndex.load();
        const FrameReadResult result =
            reader.ReadFrame(app->lp_SocketBuffer.get() + size_t(slot) * kSocketSlotSize, kSocketSlotSize,
                             HeaderSlot(app, slot), &app->dw_ReceivedBytes);
        // The slot taken from freeSem goes back unfilled. A failure during a reset or tear-down
        // ends quietly; otherwise the stream is lost with the flags kept.
        if (result != FrameReadResult::Frame) {
            freeSem->Release(); // the slot was not filled
            if (s.EndingQuietly())
                return EndQuietly(app, s);
            s.socket.Cleanup();
            LoseStream(app,
                       result == FrameReadResult::FirstReadFailed ? "if (RtpRecvLength == SOCKET_ERROR)"
                                                                  : "RtpRecvLength == SOCKET_ERROR",
                       false);
            return 0;
        }
        // Frame and header are written before fullSem is released, so the compose thread never
        // reads a half-filled slot.
        app->w_SocketBufferWriteIndex = WORD((slot + 1) % kSocketSlotCount);
        fullSem->Release();
    }
}
