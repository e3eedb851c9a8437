// The application object: the program's start-up, login loop, main-window run
// and shut-down, in that order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/StartupWindows.h"
#include "platform/WinTypes.h"

class CLumarcApp {
  public:
    explicit CLumarcApp(StartupWindows windows);

    // The whole start-up, login and main-window run; always FALSE, after
    // which ExitInstance runs.
    BOOL InitInstance();
    // Shut-down; returns the exit code.
    int ExitInstance();

    // Ends with the language id 1033 and no language module loaded.
    BOOL SelectLanguageModule();
    // Flushes the neighbour (ARP) cache with the system tool by its full path.
    BOOL ClearArpCache();
    // Logs in to the device named by the first argument (or found by a
    // broadcast search) with the credentials the operator gives.
    BOOL CommandLineLogin(const std::vector<std::string>& arguments, const std::string& userName,
                          const std::string& password);

    // Called with the name of each start-up and shut-down step as it runs.
    std::function<void(const std::string& step)> m_onStep;

  private:
    void Step(const char* name);
    StartupWindows m_windows;
};

// Creates the system object, reads the device-key file and binds the device
// types to it; the result of the read.
BOOL CreateSystemObject();
// Reads the display's logical pixels per inch into w_LogPixelsX and the scale
// factor fl_ScaleFactor (96 when no display is known); TRUE.
BOOL GetDisplayResolution();
// The language module file of a language id, or null for none.
const char* LanguageModuleFor(WORD languageId);
