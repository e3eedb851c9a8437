// The "Server Log" dialog of the servers and the camera: their event kinds,
// "CLEAR SERVER LOG" ("/ClearLog.cgi" after a question) and "EXIT".
#pragma once

#include "settings/search/CServerLogDialogBase.h"

class CServerLogDialog : public CServerLogDialogBase {
    Q_OBJECT
  public:
    explicit CServerLogDialog(QWidget* parent = nullptr);

    // Asks "Clear server log ?"; Yes sends "/ClearLog.cgi" and closes the
    // dialog (result 0) when the device answers with status 200.
    void OnClearServerLog();
};
