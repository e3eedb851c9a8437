/*
 * Runs the program's life from start-up to shut-down. InitInstance builds the shared App_Struct
 * reached through g_lpApp, with its buffers, semaphores, settings and trace log. It then shows
 * login windows until one ends with IDOK and a login result other than 100, starts the process and
 * login resources, and runs the main window. ExitInstance releases the same things in about the
 * reverse order. Both report each step's name through m_onStep when that callback is set, and the
 * free functions at the top are the start-up helpers InitInstance calls.
 */
#include "app/CLumarcApp.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <cmath>

#include "app/LanguageModules.h"
#include "core/config/TraceLog.h"
#include "core/session/App_Struct.h"
#include "core/session/Helpers.h"
#include "core/session/KernelChannel.h"
#include "core/session/LoginResource.h"
#include "core/session/SystemObject.h"
#include "mainwnd/remote/CtrlFile.h"
#include "platform/MessageBox.h"

namespace {
constexpr WORD kEnglishLanguageId = 1033;
} // namespace

BOOL CreateSystemObject() {
    if (!NewSystemObject())
        return FALSE;
    // The device types are bound even when the read fails; the caller only sees the read's result.
    const BOOL read = ReadCtrlFile();
    BindDeviceTypesToCtrlFile();
    return read;
}

BOOL GetDisplayResolution() {
    // 96 is kept when there is no GUI application or no primary screen. The value is rounded
    // before scaling: for example, 120.4 logical dpi gives w_LogPixelsX 120 and fl_ScaleFactor
    // 1.25.
    double dpi = 96.0;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = QGuiApplication::primaryScreen())
            dpi = screen->logicalDotsPerInchX();
    g_lpApp->w_LogPixelsX = WORD(std::lround(dpi));
    g_lpApp->fl_ScaleFactor = float(g_lpApp->w_LogPixelsX) / 96.0f;
    return TRUE;
}

const char* LanguageModuleFor(WORD languageId) {
    // The first match wins, and several ids share one file; the result is null when the id is not
    // listed.
    for (const auto& m : g_LanguageModules)
        if (m.wLanguageID == languageId)
            return m.lpszModule;
    return nullptr;
}

CLumarcApp::CLumarcApp(StartupWindows windows) : m_windows(std::move(windows)) {}

void CLumarcApp::Step(const char* name) {
    if (m_onStep)
        m_onStep(name);
}

BOOL CLumarcApp::InitInstance() {
    // Sockets need no start-up here.
    Step("local address");
    GetLocalIPAddress();
    Step("system object");
    if (!CreateSystemObject())
        return FALSE;
    App_Struct* app = g_lpApp;
    app->w_LanguageID = kEnglishLanguageId;
    app->f_CPUHasMMX = IsMMXSupported();
    Step("display");
    GetDisplayResolution();
    Step("buffers");
    if (!AllocateSystemBuffer())
        return FALSE;
    Step("semaphores");
    InitialSemaphore();
    Step("settings");
    // The setting is atomic, so it is copied into a plain byte for Load to write through and then
    // stored back.
    BYTE turbo = app->b_TurboRepeatStep.load();
    app->CSettingINI.Load(&turbo);
    app->b_TurboRepeatStep = turbo;
    Step("trace log");
    InitTraceLog(300, app->CSettingINI.m_strProgramFolder);
    app->m_DebugTrace.Open(app->CSettingINI.m_strProgramFolder);

    // Each pass makes a fresh login window filled from the settings. After IDOK, a login result of
    // 100 sends start-up round again, and any other result ends the loop.
    for (;;) {
        Step("login window");
        std::unique_ptr<LoginWindow> login =
            m_windows.createLoginWindow ? m_windows.createLoginWindow() : nullptr;
        if (!login)
            return FALSE;
        {
            auto server = app->CSettingINI.CopyServerAddress();
            login->m_strLoginServer = server.strServerName;
            login->m_strLoginPort = std::to_string(server.wWebPort);
        }
        login->m_strLoginUser = app->CSettingINI.m_strUserName;
        login->m_strLoginBitRate = "1200";
        const int result = login->DoModal();
        login.reset();
        if (result != platform::IDOK)
            return FALSE; // the operator gave up
        if (app->w_LoginResult.load() != 100)
            break;
    }

    Step("process resources");
    if (!InitProcessResource())
        return FALSE;
    Step("login resources");
    if (!InitLoginResource())
        return FALSE;
    const WORD result = app->w_LoginResult.load();
    // The main window runs only for these four results. Any other result, or a missing window
    // factory or window, ends start-up without it.
    if (result == 30 || result == 20 || result == 10 || result == 0) {
        Step("main window");
        if (std::unique_ptr<MainWindow> main =
                m_windows.createMainWindow ? m_windows.createMainWindow() : nullptr)
            main->DoModal();
    }
    return FALSE;
}

int CLumarcApp::ExitInstance() {
    // The parts built inside the system object are released only while it exists. The
    // control-device records, the trace log and the system object itself are handled either way,
    // with the system object last.
    if (g_lpApp) {
        Step("exit login resources");
        ExitLoginResource();
        Step("exit process resources");
        ExitProcessResource();
        Step("free buffers");
        FreeSystemBuffer();
        Step("release semaphores");
        ReleaseSemaphoreResource();
        g_lpApp->h_LanguageModule = nullptr;
    }
    FreeCtrlDeviceRecords();
    Step("free trace log");
    FreeTraceLog();
    Step("delete system object");
    DeleteSystemObject();
    return 0;
}

BOOL CLumarcApp::SelectLanguageModule() {
    // The system's language is read and then replaced by English, so no module
    // is ever looked up or loaded.
    g_lpApp->w_LanguageID = kEnglishLanguageId;
    g_lpApp->h_LanguageModule = nullptr;
    return TRUE;
}

BOOL CLumarcApp::ClearArpCache() {
    // The system tool by its full path and an argument list; no shell, no search path.
    const QString tool = QStringLiteral("/usr/sbin/ip");
    // FALSE when the tool is missing or not executable. Otherwise the result only says whether the
    // process started, not whether the flush worked.
    if (!QFileInfo(tool).isExecutable())
        return FALSE;
    return QProcess::startDetached(tool,
                                   {QStringLiteral("neigh"), QStringLiteral("flush"), QStringLiteral("all")})
               ? TRUE
               : FALSE;
}
