/*
 * Connects the picture pipeline to the application object. The session resources reach the three
 * stream threads and the recorder, timer and sound calls through one table. The recorders share a
 * single environment whose callbacks read settings and session data and show failures as message
 * boxes. FeedRecordFrame hands each composed JPEG to the pre-alarm ring and the three recorders.
 * Functions that use g_lpApp without testing it need it set.
 */
#include "core/stream/PipelineGlue.h"

#include "core/config/TraceLog.h"
#include "core/record/FeedRecordFrame.h"
#include "core/record/SystemConfig.h"
#include "core/session/App_Struct.h"
#include "core/session/MainWindowInterface.h"
#include "core/session/SessionGlobals.h"
#include "core/stream/StreamThreads.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

#include <cctype>

namespace {

constexpr DWORD kRecordButtonGroup = 0x20;
constexpr unsigned kAlarmNotListedTextId = 4950;
constexpr unsigned kAlarmIndexRestartedTextId = 4951;
constexpr unsigned kAlarmPathTooLongTextId = 4952;


// Built on every call, so a new server or user name reaches the next recording.
RecordSettings AppRecordSettings() {
    RecordSettings s;
    s.serverName = GetServerTarget().serverName;
    s.userName = g_lpApp ? g_lpApp->CSettingINI.m_strUserName : std::string();
    return s;
}

// Keeps only the letters and digits of the session id's first four characters: "a-3b9" gives
// "a3b", so the tag can be shorter than four characters or empty.
std::string SessionTag() {
    // Device text that reaches a file name: letters and digits only.
    std::string tag;
    for (char c : GetSessionID().substr(0, 4))
        if (std::isalnum(static_cast<unsigned char>(c)))
            tag += c;
    return tag;
}

void ReportRecordFailure(const RecordFailure& failure) {
    platform::ShowMessageText(RecordFailureText(failure));
}

// A path-too-long message names only the recording; otherwise both the recording and the index are
// filled into the text.
void ReportAlarmNotListed(const std::string& recording, const std::string& index, bool pathTooLong) {
    platform::ShowMessageText(pathTooLong ? platform::FillText(kAlarmPathTooLongTextId, {recording})
                                          : platform::FillText(kAlarmNotListedTextId, {recording, index}),
                              platform::MB_ICONWARNING);
}

void ReportAlarmIndexSetAside(const std::string& index, const std::string& kept) {
    platform::ShowMessageText(platform::FillText(kAlarmIndexRestartedTextId, {index, kept}), platform::MB_ICONWARNING);
}

void ShowRecordButtonOff() {
    if (!g_lpApp)
        return;
    if (MainWindowInterface* main = g_lpApp->lp_MainDialog.load())
        main->SetToolButtonState(kRecordButtonGroup, 0);
}

void ClearAlarmIndication() {
    if (!g_lpApp)
        return;
    g_lpApp->m_RTPH_Struct.m_wAlarmData = 0;
    if (MainWindowInterface* main = g_lpApp->lp_MainDialog.load())
        main->ClearAlarmChannelText();
}

// All three recorders get the environment, but only the alarm and user recorders get a thread
// here, each given the session's end event.
void CreateRecorderThreads(BYTE videoFormat) {
    App_Struct* app = g_lpApp;
    RecorderEnvironment* env = AppRecorderEnvironment();
    app->m_AlarmRecord.SetEnvironment(env);
    app->m_UserRecord.SetEnvironment(env);
    app->m_SchRecord.SetEnvironment(env);
    auto end = app->h_EndofGetJpegImageEvent.Get();
    app->m_AlarmRecord.CreateThread(videoFormat, end);
    app->m_UserRecord.CreateThread(videoFormat, end);
}

void ExitRecorderThreads() {
    g_lpApp->m_AlarmRecord.ExitThread();
    g_lpApp->m_UserRecord.ExitThread();
    g_lpApp->m_SchRecord.ExitThread();
}

// The && chain stops at the first failed allocation and leaves the ones before it allocated.
BOOL AllocateRecorderBuffers() {
    App_Struct* app = g_lpApp;
    return app->m_PreAlarmBuffer.Allocate() && app->m_AlarmRecord.AllocateBuffer() &&
           app->m_UserRecord.AllocateBuffer() && app->m_SchRecord.AllocateBuffer();
}

void FreeRecorderBuffers() {
    App_Struct* app = g_lpApp;
    app->m_PreAlarmBuffer.Free();
    app->m_AlarmRecord.FreeBuffer();
    app->m_UserRecord.FreeBuffer();
    app->m_SchRecord.FreeBuffer();
    g_SystemConfig.AlarmDB_FreeBuffer();
}

void CreateRecorderResources() {
    g_lpApp->m_AlarmRecord.CreateResource();
    g_lpApp->m_UserRecord.CreateResource();
    g_lpApp->m_SchRecord.CreateResource();
}

void ReleaseRecorderResources() {
    g_lpApp->m_AlarmRecord.ReleaseResource();
    g_lpApp->m_UserRecord.ReleaseResource();
    g_lpApp->m_SchRecord.ReleaseResource();
}

// The user recorder is not touched here; ResumeUserRecord is its own entry.
void StopRecordingsForLostStream() {
    g_lpApp->m_AlarmRecord.Terminate();
    g_lpApp->m_SchRecord.StopRecord();
}

BOOL ResumeUserRecord() {
    return g_lpApp->m_UserRecord.ResumeRecord();
}
void InitTimerPeriod() {
    g_lpApp->m_MultimediaTimer.InitTimerPeriod();
}
void StopTimer() {
    g_lpApp->m_MultimediaTimer.StopTimer();
}
BOOL LoadAlarmWave(const std::string& path) {
    return g_lpApp->m_AlarmWave.LoadWaveFile(path);
}

// With no wave block loaded, the event is dropped.
void SetAlarmWaveDoneEvent(std::shared_ptr<platform::Event> doneEvent) {
    if (auto block = g_lpApp->m_AlarmWave.m_lpWavePlay)
        block->hBufferDoneEvent = std::move(doneEvent);
}

// Read and clear, so a stop request is reported once.
BOOL TakeAlarmWaveStopRequest() {
    CAlarmWave& wave = g_lpApp->m_AlarmWave;
    const BOOL was = wave.m_fStopRequest;
    wave.m_fStopRequest = FALSE;
    return was;
}

void SetNewFrameHeader(BOOL newHeader) {
    g_lpApp->m_RTPH_Struct.fNewHeader = newHeader ? 1 : 0;
}

// Positional aggregate initialization: the order must follow the members of LoginThreadTable.
constexpr LoginThreadTable kPipelineTable = {
    Jpeg_TCP_Get_Image_Data_Thread,
    Jpeg_Compose_Image_Data_Thread,
    Jpeg_Show_Image_Data_Thread,
    CreateRecorderThreads,
    ExitRecorderThreads,
    AllocateRecorderBuffers,
    FreeRecorderBuffers,
    CreateRecorderResources,
    ReleaseRecorderResources,
    StopRecordingsForLostStream,
    ResumeUserRecord,
    InitTimerPeriod,
    StopTimer,
    LoadAlarmWave,
    SetAlarmWaveDoneEvent,
    TakeAlarmWaveStopRequest,
    SetNewFrameHeader,
};

} // namespace

const LoginThreadTable& PipelineLoginThreadTable() {
    return kPipelineTable;
}

// The callbacks are set once, on the first call. The ring pointer is refreshed on every call from
// the current g_lpApp and is null when there is none.
RecorderEnvironment* AppRecorderEnvironment() {
    static RecorderEnvironment env = [] {
        RecorderEnvironment e;
        e.alarmIndex = &g_SystemConfig;
        e.settings = AppRecordSettings;
        e.sessionTag = SessionTag;
        e.traceLine = [](const std::string& line) { WriteTraceLog(line.c_str()); };
        e.recordFailed = ReportRecordFailure;
        e.manualRecordingEnded = ShowRecordButtonOff;
        e.alarmNotListed = ReportAlarmNotListed;
        e.alarmIndexSetAside = ReportAlarmIndexSetAside;
        e.clearAlarmIndication = ClearAlarmIndication;
        return e;
    }();
    env.ring = g_lpApp ? &g_lpApp->m_PreAlarmBuffer : nullptr;
    return &env;
}

// Width and height are read at call time; the compose thread stores them before it feeds, so they
// describe this frame. Returns FALSE only when there is no application object.
BOOL FeedRecordFrame(const BYTE* jpeg, DWORD length, DWORD timeStamp, DWORD, DWORD, DWORD, BOOL videoLoss) {
    App_Struct* app = g_lpApp;
    if (!app)
        return FALSE;
    auto end = app->h_EndofGetJpegImageEvent.Get();
    RecordFeedTargets t{&app->m_PreAlarmBuffer, &app->m_AlarmRecord, &app->m_UserRecord, &app->m_SchRecord,
                        end.get()};
    RecordFrameFacts facts;
    facts.width = app->w_ImageWidth.load();
    facts.height = app->w_ImageHeight.load();
    facts.selectedChannel = app->CSettingINI.m_bSelectedChannel;
    FeedRecordFrameTo(t, jpeg, length, timeStamp, videoLoss, facts);
    return TRUE;
}
