// The program: start-up, the login and main windows, shut-down.
#include <QApplication>

#include "app/CLumarcApp.h"
#include "app/LoginDialogWindow.h"
#include "app/MainViewWindow.h"
#include "login/upgrade/CUpgradeFWDlg.h"
#include "mainwnd/remote/CKeyPanel.h"
#include "platform/ui/MessageBoxUi.h"
#include "settings/MySystemDialog.h"
#include "settings/search/CPlaybackSearchDialog.h"
#include "widgets/InterfaceFont.h"

// InitInstance's result is ignored because it is FALSE in every case; ExitInstance's return value
// becomes the exit code.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    platform::InstallWidgetMessageBoxes();
    UseArialMetrics();
    // The playback search dialog is registered as a callback that runs it modally and returns its
    // exec result.
    CKeyPanel::SetPlaybackSearchRunner([] {
        CPlaybackSearchDialog dialog;
        return dialog.exec();
    });
    InstallSystemDialog();
    RegisterUpgradeFirmwareTool();
    StartupWindows windows;
    // Each factory call makes a new window, so each login pass gets a fresh dialog.
    windows.createLoginWindow = [] { return std::make_unique<LoginDialogWindow>(); };
    windows.createMainWindow = [] { return std::make_unique<MainViewWindow>(); };
    CLumarcApp app(std::move(windows));
    app.InitInstance();
    return app.ExitInstance();
}
