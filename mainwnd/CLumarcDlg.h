// The main viewing window: a skinned, borderless, rounded window whose size
// and button places follow the current layout row, with the title strip, the
// channel strip, the toolbar, the status line and the fold-out key panel.
// Worker threads reach it through its window handle (posted messages) and
// through the main-window interface of the core (queued calls).
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRect>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "mainwnd/CChannelButtonBar.h"
#include "mainwnd/CToolButtonSet.h"
#include "core/session/SystemDialogLink.h"
#include "mainwnd/CVideoFrameDrawer.h"
#include "mainwnd/ShellHost.h"
#include "mainwnd/remote/CKeyPanel.h"
#include "mainwnd/remote/KeyPanelHost.h"
#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"
#include "widgets/CVtxButton.h"

class CCameraZoomToolbarDialog;
class QTimer;

class MainWindowAdapter;

class CLumarcDlg : public QDialog, public ShellHost, public KeyPanelHost, public SettingsWindowHost {
    Q_OBJECT
  public:
    explicit CLumarcDlg(QWidget* parent = nullptr);
    ~CLumarcDlg() override;

    // Runs the initialisation and then the window modally. An initialisation
    // that stops early shows why and returns Rejected without showing an
    // empty window.
    int DoModal();
    // The initialisation; TRUE when it ran to the end. Runs once.
    BOOL OnInitDialog();
    bool InitDone() const { return m_fInitDone; }
    bool InitFailed() const { return m_fInitFailed; }

    // Layouts and skins.
    BOOL LoadPanelSkinNVga();
    BOOL LoadPanelSkinNQvga();
    BOOL LoadPanelSkinPVga();
    BOOL LoadPanelSkinPQvga();
    // From a worker thread the switch is queued to the interface thread.
    BOOL SwitchLayoutNVga();
    BOOL SwitchLayoutNQvga();
    BOOL SwitchLayoutPVga();
    BOOL SwitchLayoutPQvga();
    BOOL RepositionControls();
    BOOL LoadBackgroundBitmaps();
    BOOL CreateTitleButtons(WORD layoutIndex, BOOL load);

    // Seams filled by the live-view work: picture drawing, relayout after a
    // device change, status text.
    virtual void DrawVideoFrame();
    virtual void ChangeItemPositionForDeviceModified() override;
    virtual void SetStatusText(const std::string& text);
    // The status line set to the rate texts of a statistics update: while no
    // picture comes for longer than the statistics period, the window's rate
    // tick shows them at zero instead (until the next update or other text).
    void SetRateStatusText(const std::string& text);
    std::string StatusText() const;
    void SetHeaderText(const std::string& text);
    void SetAlarmChannelText(const std::string& text);
    // Repaints the whole window (queued from a worker thread).
    void InvalidateWindow();

    // The command of a button or menu item.
    virtual void OnCommand(int id);

    // Live view: commands and messages, painting, relayout (own files).
    bool OnMainCommand(int id); // true when the id is one of the window's own commands
    void OnLogin();
    void OnRecord();
    void OnSnapshoot();
    void OnSystemConfig();
    BOOL FetchDeviceConfig();
    // SettingsWindowHost: what the settings window uses of this window.
    QWidget* SettingsHostWindow() override { return this; }
    QRect DesktopWorkArea() const override { return m_rcFullScreen; }
    void ResetPtzControlKey() override;
    BYTE SelectedChannel() const override { return m_ChannelButtonBar.Selected(); }
    void SendDeviceKey(BOOL turbo, WORD slot) override;
    void OnResol();
    void OnQuility();
    void OnImageAdjust();
    void OnFitScreen();
    void OnPtzReset();
    void OnDeviceTime();
    BOOL ShowToolButtons(BOOL show);
    BOOL DestroyWindow();
    void OnPaint();
    // The picture drawing's window set-up for full screen (queued from the kernel thread).
    void EnterFullScreenWindow();
    void LeaveFullScreen(bool byEscape);
    QRect ClockField() const;
    // A new picture is in the window's image: one repaint of the picture area
    // queued to the interface thread (any thread; never waits).
    void QueuePictureUpdate();
    // Sets the alarm-channel text and repaints the indicator when it changed.
    void UpdateAlarmChannelText(const std::string& text);
    CVideoFrameDrawer& VideoDrawer() { return m_VideoDrawer; }
    // The ALSA device of the alarm sound ("Alarm Sound Device" in "Setting.ini",
    // read at the first alarm when not set before).
    std::string m_strSoundDevice;
    const std::string& SoundDevice();
    // A system command: code 0x10 (after masking with 0xFFF0) opens the about box.
    void OnSysCommand(UINT code);

    // ShellHost
    QWidget* HostWidget() override { return this; }
    CVtxButton* ChannelButton(int index) override { return &m_btnChannel[index]; }
    CVtxButton* ToolButton(int index) override { return &m_btnTool[index]; }
    CVtxButton* KeyButton(int slot) override { return slot >= 0 && slot < 68 ? &m_btnKey[slot] : nullptr; }
    std::string ProductId() const override;
    bool IsMultiChannel() const override;
    int ResolutionIndex() const override;
    unsigned LayoutIndex() const override;
    unsigned UserLevelIndex() const override;
    BYTE SelectedChannelSetting() const override;
    void StoreSelectedChannelSetting(BYTE channel) override;
    CControlDeviceList& ControlDevices() override;
    bool SendSetChannelRequest(BYTE channel) override;

    // KeyPanelHost (the calls it shares with ShellHost are above)
    KeyRect VideoRect() const override;
    bool IsFullScreen() const override { return m_fFullScreen.load() != FALSE; }
    KeyRect FullScreenRect() const override;
    bool IsPanelOpen() const override { return m_fPanelOpen.load() != FALSE; }
    void SetPanelOpen(BOOL open) override { m_fPanelOpen = open; }
    void SetPanelGeometry(bool open) override;
    void InvalidatePanelArea() override;
    void SendChannelSwitch(BYTE channel) override;
    void PageChannelsLeft() override;
    void PageChannelsRight() override;

    // The key panel below the picture: its keys, PTZ control, the hot point
    // and the toggles. The window forwards its commands and hot-point clicks.
    CKeyPanel m_KeyPanel{*this};
    void OnCameraToolButton() { m_KeyPanel.OnCameraToolButton(); }
    void OnCameraToolButtonDown() { m_KeyPanel.OnCameraToolButtonDown(); }
    BOOL RefreshDeviceList() { return m_KeyPanel.RefreshDeviceList(); }
    void OnPtzControl() { m_KeyPanel.OnPtzControl(); }
    int OnPtzHotPoint() { return m_KeyPanel.OnPtzHotPoint(); }
    void OnTurbo() { m_KeyPanel.OnTurbo(); }
    void OnActionPreset() { m_KeyPanel.OnActionPreset(); }
    void OnHotPoint() { m_KeyPanel.OnHotPoint(); }
    void OnRetr() { m_KeyPanel.OnRetr(); }
    void OnPower() { m_KeyPanel.OnPower(); }
    void OnSearchVideo() { m_KeyPanel.OnSearchVideo(); }

    // State for the other parts of the window and for checks.
    CChannelButtonBar m_ChannelButtonBar;
    CToolButtonSet m_ToolButtonSet;
    platform::WindowHandle Handle() const { return m_hWnd; }
    const QImage& Background(int slot) const { return m_hBgBitmap[slot]; }
    const QImage& BackgroundEx(int slot) const { return m_hBgExBitmap[slot]; }
    const QImage& StatusBar(int slot) const { return m_hStatusBarBitmap[slot]; }
    const QRegion& WindowRegion() const { return m_rgnWindow; }

    // Members in the order of the window's record.
    std::atomic<BOOL> m_fFullScreen{FALSE};
    std::atomic<BOOL> m_fFullScreenInit{FALSE};
    std::string m_strHeaderText;
    std::string m_strAlarmChannel;
    QRect m_rcFullScreen;
    bool m_pToolTip = false; // the window's tool tips are active
    QImage m_hBgBitmap[6];
    QImage m_hBgExBitmap[6];
    QImage m_hStatusBarBitmap[6];
    QImage m_hOnlineIconBitmap;
    QImage m_hAlarmIconBitmap;
    std::atomic<BOOL> m_fPanelOpen{FALSE};
    CVtxButton m_btnTitle[4];
    CVtxButton m_btnChannel[19];
    CVtxButton m_btnKey[68];
    CVtxButton m_btnTool[10];
    std::recursive_mutex m_csLayout;
    bool m_fLayoutLockReady = false;
    CVtxButton m_btnPanelUp;
    CVtxButton m_btnPanelDown;
    CVtxButton m_btnPower;
    QIcon* m_hIcon = nullptr;

    // The camera model's zoom strip (a child window, made by initialisation).
    QPointer<CCameraZoomToolbarDialog> m_CameraZoomToolbar;

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override; // Escape and cancel leave the window open
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A posted user message (WM_USER + n); the live-view work handles them.
    virtual void OnWindowMessage(int message, uintptr_t wParam, intptr_t lParam);

  private:
    BOOL LoadPanelSkin(int skin);
    BOOL SwitchLayout(int skin);
    void LoadPanelButtons(int skin);
    void SetRoundRegion(const QRect& rect, int ellipse);
    BOOL RunInitialisation();
    // The calls the picture pipeline makes into the strip, the list and the skins.
    void InstallPipelineHooks();
    // R.E.T.R. state of the device: the alarm-record setting and key 8331.
    void OnRetrStateChanged(BYTE heldState, bool changed);
    // Seams of the picture pipeline and the camera toolbar.
    void SetNewFrameHeader(bool newHeader);
    void InitConnectVideoMode();
    void StartFrameTimer();
    void CreateCameraZoomToolbar();
    void AllocateFullScreenBuffer();
    void ConnectButton(CVtxButton& button);
    bool OnInterfaceThread() const;
    // From a worker thread: queues call to the interface thread (dropped when
    // the window has gone) and returns true; on the interface thread false.
    bool QueuedToInterfaceThread(std::function<void(CLumarcDlg&)> call);
    // Session values the layouts read (the system object and settings record).
    bool TurboOn() const;
    int ImageResolutionSetting() const;
    WORD UserLevelValue() const;
    BYTE CurrentDeviceType();
    // The system-object fields the constructor and destructor set.
    void ResetSessionWindowFields();
    void ReleaseSessionWindowFields();
    // Live view helpers.
    CVtxButton* KeyButtonById(int controlId);
    CVtxButton* ToolButtonById(int controlId);
    QWidget* ControlById(int controlId);
    void ShapeWindowToLayout(bool panelRect);
    // Places, shows and enables the key buttons; a negative supervisor value
    // means "USERLEVEL 30 only".
    void LayOutKeyButtons(int supervisorValue, int highUserValue);
    void RestorePanelAfterFullScreen();
    void CloseSystemDialog();
    // The rate tick (interface thread): rates on the status line whose
    // pictures stopped read zero.
    void OnRateTick();
    // The status line and whether it shows the rates of a statistics update.
    void SetStatusLine(const std::string& text, bool rates);

    platform::WindowHandle m_hWnd = 0;
    std::unique_ptr<MainWindowAdapter> m_adapter;
    unsigned m_uInitFailMessage = 0;
    bool m_fHooksInstalled = false;
    QRegion m_rgnWindow;
    mutable std::mutex m_statusLock;
    std::string m_strStatus;
    bool m_fStatusShowsRates = false; // m_strStatus holds rate texts (under m_statusLock)
    static constexpr int kRateTickMs = 250;
    QTimer* m_pRateTimer = nullptr;
    bool m_fInitDone = false;
    bool m_fInitFailed = false;
    bool m_fInitStarted = false;
    CVideoFrameDrawer m_VideoDrawer;
    std::atomic<bool> m_fUpdateQueued{false};
    QRect m_rcPaint; // the area of the paint in progress (interface thread)
    bool m_fDestroyed = false;
};
