// The toolbar: connect, resolution, quality, image adjust, snapshot, record
// and system settings, built from g_ToolButtonTable for the model and enabled
// by the user's level.
#pragma once

#include <string>

#include "platform/WinTypes.h"

class ShellHost;
struct ToolButton_Struct;

class CToolButtonSet {
  public:
    void Attach(ShellHost* host) { m_host = host; }

    // Interface thread.
    int CreateButtons(const std::string& productId);
    int LoadButtonImages();
    int RepositionButtons();
    int ShowButtons(int show);
    // Any thread: the first button of the group shows the image index.
    int SetButtonState(DWORD groupMask, BYTE index);
    BYTE GetModelMask() const { return m_byModelMask; }
    BYTE GetCount() const { return m_byCount; }
    // Table row of button n (nullptr past the count).
    const ToolButton_Struct* RowOf(int n) const;

  private:
    ShellHost* m_host = nullptr;
    BYTE m_byCount = 0;
    BYTE m_byModelMask = 0;
    int m_rows[10] = {};
};
