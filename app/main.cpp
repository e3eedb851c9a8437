// The program: start-up, the login and main windows, shut-down.
#include <QApplication>

#include "app/CLumarcApp.h"
#include "app/MainDialogWindow.h"
#include "app/StandInLoginWindow.h"
#include "platform/ui/MessageBoxUi.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    platform::InstallWidgetMessageBoxes();
    StartupWindows windows;
    windows.createLoginWindow = [] { return std::make_unique<StandInLoginWindow>(); };
    windows.createMainWindow = [] { return std::make_unique<MainDialogWindow>(); };
    CLumarcApp app(std::move(windows));
    app.InitInstance();
    return app.ExitInstance();
}
