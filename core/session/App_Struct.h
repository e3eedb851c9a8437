// The system object: the one record of state shared by the windows and the
// worker threads, reached through g_lpApp. Flags and counters are atomic;
// texts are SharedString; events, semaphores and threads are closable shared
// handles, so closing one never frees it under a thread still waiting on it.
#pragma once

#include <QPoint>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "core/config/SharedString.h"
#include "core/config/SysCfgRecords.h"
#include "core/config/VideoSetting.h"
#include "core/record/CAlarmRecord.h"
#include "core/record/CAlarmWave.h"
#include "core/record/CPreAlarmBuffer.h"
#include "core/record/CSchRecord.h"
#include "core/record/CUserRecord.h"
#include "core/session/CControlDeviceList.h"
#include "core/session/CMultimediaTimer.h"
#include "core/session/SyncHandles.h"
#include "core/stream/CVideoMode.h"
#include "core/stream/ImageSlot_Struct.h"
#include "core/stream/JpegFrame.h"
#include "core/stream/RTPH_Struct.h"
#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"

#include "core/config/CDebugTrace.h"
#include "core/config/CSettingRecord.h"

struct CtrlDevice_Struct;
class MainWindowInterface;
class MySystemDialog;
class CCDWriter;

constexpr DWORD kSocketSlotSize = 102400;
constexpr WORD kSocketSlotCount = 2;
constexpr DWORD kSocketBufferSize = kSocketSlotSize * kSocketSlotCount; // 204800
constexpr DWORD kFrameHeaderSlotSize = 256;                             // one frame header copy per slot

struct Account_Struct {
    BOOL fUsed = FALSE;
    WORD wLevel = 0;
    DWORD dwLifeTime = 0;
    std::string strUserName;
    std::string strPassword;
};

struct App_Struct {
    App_Struct();
    ~App_Struct();
    App_Struct(const App_Struct&) = delete;
    App_Struct& operator=(const App_Struct&) = delete;

    // Each thread handle is followed by its thread's id: stored, never read.

    // ---- Start-up and system ----
    EventHandle h_ConnectingEvent;
    std::atomic<BOOL> f_CPUHasMMX{FALSE}; // nothing reads it yet
    SharedString str_ClientVersion;
    WORD w_LogPixelsX = 0;
    float fl_ScaleFactor = 0.0f;
    void* h_LanguageModule = nullptr; // no language module is ever loaded
    WORD w_LanguageID = 0;
    // Set when the program closes: a login racing the close gives up.
    std::atomic<BOOL> f_ShuttingDown{FALSE};

    // ---- Process threads and kernel message channel ----
    ThreadHandle h_Process_KernelMessageThread;
    DWORD dw_Process_KernelMessageThreadID = 0;
    ThreadHandle h_Process_Terminate_Thread;
    DWORD dw_Process_Terminate_ThreadID = 0;
    ThreadHandle h_Process_Init_Thread;
    DWORD dw_Process_Init_ThreadID = 0;
    SemaphoreHandle h_KernelMessageSem;
    SemaphoreHandle h_KernelMessageFreeSem;
    std::atomic<DWORD> dw_KernelMessage{0};
    std::atomic<const char*> lp_KernelMessageText{nullptr};
    std::atomic<uintptr_t> dw_KernelMessageParam{0}; // the picture slot of a show request
    EventHandle h_Process_Notify_TerminateEvent;
    EventHandle h_Process_Reply_TerminateEvent;
    EventHandle h_Process_Notify_InitEvent;
    EventHandle h_Process_Reply_InitEvent;
    EventHandle h_NotifyGetJPEGImageThreadResetEvent;
    EventHandle h_FeedBackForNotifyResetEvent;
    EventHandle h_TimerEvent; // created and closed here; nothing waits on it yet

    // ---- Login-time resources and session lifetime ----
    ThreadHandle h_ConnectionThread;
    DWORD dw_ConnectionThreadID = 0;
    ThreadHandle h_GetJpegImageThread;
    DWORD dw_GetJpegImageThreadID = 0;
    ThreadHandle h_ComposeImageDataThread;
    DWORD dw_ComposeImageDataThreadID = 0;
    ThreadHandle h_ShowImageDataThread;
    DWORD dw_ShowImageDataThreadID = 0;
    EventHandle h_StartToGetJpegImageEvent;
    EventHandle h_EndofGetJpegImageEvent; // manual reset
    EventHandle h_StartToShowImageEvent;
    EventHandle h_EndofShowImageEvent;
    EventHandle h_FinishShowImageJobEvent;
    EventHandle h_StartConnectionTimerEvent;
    EventHandle h_StopConnectionTimerEvent;
    std::atomic<int32_t> i_LifeTime{-1};
    std::atomic<DWORD> dw_ConnectedSeconds{0};
    std::atomic<BYTE> b_VideoFormat{4};
    // Serialises building and tearing down the login-time resources and the
    // hand-off semaphores (the close path and a lost stream may overlap).
    std::recursive_mutex m_SessionResourceLock;

    // ---- Picture buffers and hand-off ----
    std::unique_ptr<BYTE[]> lp_SocketBuffer;     // kSocketBufferSize
    std::unique_ptr<BYTE[]> lp_ComposeBuffer;    // kPictureBufferBytes
    std::unique_ptr<BYTE[]> lp_ImageBuffer;      // kPictureBufferBytes x kImageSlotCount
    std::unique_ptr<BYTE[]> lp_FullScreenBuffer; // allocated by the main window; nothing reads it yet
    std::unique_ptr<BYTE[]> lp_DrawWorkBuffer;   // kPictureBufferBytes
    std::atomic<BYTE*> lp_ShowPicture{nullptr};
    SemaphoreHandle h_SocketBufferFreeSem;
    SemaphoreHandle h_SocketBufferFullSem;
    SemaphoreHandle h_ImageBufferFreeSem;
    SemaphoreHandle h_JPEGImageBufferRelSem;
    WORD w_SocketBufferCount = 0;
    WORD w_ImageBufferCount = 0;
    std::atomic<WORD> w_SocketBufferWriteIndex{0};
    std::atomic<WORD> w_SocketBufferReadIndex{0};
    std::unique_ptr<BYTE[]> lp_FrameHeaderSlots; // kFrameHeaderSlotSize x kSocketSlotCount
    std::atomic<WORD> w_QuiloMp4DecodeIndex{0};
    std::atomic<WORD> w_ImageBufferShowIndex{0};
    // Picture slots handed to the drawing (one being drawn, one waiting at
    // most): the kernel thread gives each back to the compose thread once
    // its picture is drawn.
    std::atomic<int> i_ShowSlotsHeld{0};
    std::atomic<BYTE> b_ResolutionIndex{0};
    std::atomic<BYTE> b_LastResolutionIndex{0};
    std::atomic<WORD> w_GrabWidth{0};
    std::atomic<WORD> w_GrabHeight{0};
    std::unique_ptr<BYTE[]> lp_GrabBuffer; // kPictureBufferBytes
    std::atomic<BOOL> f_GrabRequest{FALSE};
    SemaphoreHandle h_GrabDoneSem;
    std::atomic<DWORD> dw_ShownFrames{0};
    std::atomic<WORD> w_LayoutIndex{0};
    std::atomic<WORD> w_ImageWidth{0};
    std::atomic<WORD> w_ImageHeight{0};
    std::atomic<BOOL> f_VideoLoss{FALSE};
    // The picture being drawn: its size (w_ImageWidth and w_ImageHeight are
    // the newest decoded picture's, which may already be the next one).
    std::atomic<WORD> w_ShowWidth{0};
    std::atomic<WORD> w_ShowHeight{0};
    ImageSlot_Struct m_ImageSlotInfo[kImageSlotCount];
    CVideoMode m_VideoMode;
    CMultimediaTimer m_MultimediaTimer;

    // ---- Live stream and frame header ----
    std::atomic<BOOL> f_VideoStreaming{FALSE};
    std::atomic<BOOL> f_VideoRunning{FALSE};
    std::atomic<DWORD> dw_StatTick{0};
    std::atomic<DWORD> dw_ReceivedBytes{0};
    RTPH_Struct m_RTPH_Struct;
    SYSTEMTIME st_DeviceTime{};
    std::mutex m_DeviceTimeLock; // guards st_DeviceTime

    // ---- Session and device identity ----
    ThreadHandle h_ReLoginThread;
    DWORD dw_ReLoginThreadID = 0;
    std::atomic<BOOL> f_Connected{FALSE};
    std::atomic<BYTE> b_VideoMode{0};
    std::atomic<WORD> w_LoginResult{0};
    std::atomic<WORD> w_UserLevel{0};
    SharedString str_FWVersion;
    SharedString str_BootVersion;
    SharedString str_2041Version;
    SharedString str_FPGAVersion; // nothing reads it yet
    std::atomic<DWORD> dw_FeatureMask{0};
    SharedString str_ProductID;
    SharedString sz_MACAddress; // the 12 hexadecimal characters
    SharedString str_HostName;
    std::atomic<BYTE> b_MultiChannel{0};

    // ---- Recording, alarm sound, trace and settings ----
    // The alarm sound data, the pre-alarm ring and the three recorders.
    CAlarmWave m_AlarmWave;
    CPreAlarmBuffer m_PreAlarmBuffer;
    CAlarmRecord m_AlarmRecord;
    CUserRecord m_UserRecord;
    CSchRecord m_SchRecord;
    CDebugTrace m_DebugTrace; // opened at start-up; nothing writes to it yet
    // Its device address, port and typed host name are read and written under
    // CSettingINI.ServerLock() (see SessionGlobals.h).
    CSettingRecord CSettingINI;

    // ---- Main window ----
    QPoint pt_MousePos;
    std::atomic<BYTE> b_ConnectVideoMode{0};
    std::atomic<BYTE> b_UserLevelIndex{0};
    std::atomic<BOOL> f_SnapshotRequest{FALSE};
    std::atomic<platform::WindowHandle> h_MainDialogHandle{0};
    std::atomic<MainWindowInterface*> lp_MainDialog{nullptr};
    std::atomic<DWORD> dw_StatLastFrames{0};
    std::atomic<DWORD> dw_StatFrames{0}; // nothing reads it yet
    std::atomic<BYTE> b_ShowClockText{0};
    SharedString str_DeviceTitle;
    std::atomic<MySystemDialog*> lp_SystemDialog{nullptr};
    std::atomic<BOOL> f_SystemDialogOpen{FALSE};

    // ---- Alarm sound playback ----
    ThreadHandle h_PlayAudioWavThread;
    DWORD dw_PlayAudioWavThreadID = 0;
    EventHandle h_WaveBufferDoneEvent;
    EventHandle h_StopAlarmWaveEvent;
    std::atomic<BOOL> f_AlarmSoundOn{FALSE};
    std::atomic<BOOL> f_AlarmSoundPlaying{FALSE};

    // ---- Key panel and PTZ ----
    std::atomic<BYTE> b_MouseMode{1};
    std::atomic<WORD> w_HotPointX{0};
    std::atomic<WORD> w_HotPointY{0};
    std::atomic<WORD> w_HotPointMarkX{50};
    std::atomic<WORD> w_HotPointMarkY{50};
    // The marker's size: the cross is drawn at a fixed size, so nothing reads these yet.
    std::atomic<WORD> w_HotPointMarkW{50};
    std::atomic<WORD> w_HotPointMarkH{50};
    std::atomic<WORD> w_HotPointMarkCount{0};
    std::atomic<BYTE> b_TurboRepeatStep{5};
    std::atomic<BOOL> f_PowerState{FALSE};
    std::atomic<BOOL> f_Turbo{FALSE};
    std::atomic<BOOL> f_PresetMode{FALSE};

    // The device-key file's records (read by mainwnd/remote/CtrlFile.h at start-up,
    // read-only afterwards).
    int i_CtrlDeviceCount = 0;
    std::shared_ptr<CtrlDevice_Struct[]> lp_CtrlDeviceRecords;

    // ---- Main window objects ----
    // The channel strip, the tool buttons and the camera zoom toolbar are
    // widgets: the main window owns them.
    CControlDeviceList C_ControlD; // the linked-device list

    // ---- Firmware upgrade, settings window and backup ----
    ThreadHandle h_UpgradeFirmwareThread;
    DWORD dw_UpgradeFirmwareThreadID = 0;
    Account_Struct m_AccountList[5];
    VideoSetting_Struct m_VideoSetting;
    BYTE m_DeviceInfoRecord[48] = {};
    SYSCFG_IP m_SysCfgIP{};
    SYSCFG_SECURE m_SysCfgSECURE{};
    SYSCFG_DNS m_SysCfgDNS{};
    SYSCFG_SMTP m_SysCfgSMTP{};
    SYSCFG_FTP m_SysCfgFTP{};
    SYSCFG_PPPOE16 m_SysCfgPPPOEOld{};
    SYSCFG_PPPOE32 m_SysCfgPPPOE{};
    SYSCFG_SYSTEM m_SysCfgSYSTEM{};
    SYSCFG_SNTP m_SysCfgSNTP{};
    SYSCFG_IMG m_SysCfgIMG{};
    SYSCFG_ALARM m_SysCfgALARM{};
    SYSCFG_RS485 m_SysCfgRS485{};
    SYSCFG_INF m_SysCfgINF{};
    SYSCFG_ONLINE m_SysCfgONLINE{};
    SYSCFG_DVRLIVE m_SysCfgDVRLIVE{};
    SYSCFG_DVRREC m_SysCfgDVRREC{};
    SYSCFG_DVROSD m_SysCfgDVROSD{};
    SYSCFG_PERI m_SysCfgPERI{};
    // Guards the section records while "ALL" or a single section is copied in.
    std::mutex m_SysCfgLock;
    // Player hand-off block.
    std::atomic<DWORD> dw_PlayerProcessID{0};
    std::atomic<uintptr_t> h_PlayerWindow{0};
    std::atomic<BOOL> f_PlayerAcknowledged{FALSE};
    std::atomic<BOOL> f_PlayerStopped{FALSE};
    std::atomic<DWORD> dw_PlayerNotifyStep{0};
    std::atomic<BOOL> f_PlayerLaunched{FALSE};
    // The backup file lock; its owner gives it a deleter that releases it.
    std::shared_ptr<void> h_DownloadFileMutex;
    char sz_DownloadFileMutexName[32] = {};
    // The disc writer; the settings side creates it on first use (it lives in
    // a higher layer) and it goes with the system object.
    std::shared_ptr<CCDWriter> m_CDWriter;
};

extern App_Struct* g_lpApp;
