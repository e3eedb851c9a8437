// Maps the size of each received picture to the resolution index and the
// main window's layout, and re-lays the window out when the index changes.
#pragma once

#include "core/stream/VideoModeTables.h"
#include "platform/WinTypes.h"

#include <atomic>

class CVideoMode {
  public:
    CVideoMode() = default;

    // Layout and resolution index at connect (the connect-time VIDEOMODE copy
    // and the "Image Resolution" setting).
    BOOL InitVideoMode();
    // Records a decoded picture's size; a new resolution index re-lays the
    // main window out (queued to the interface thread by the window).
    BOOL SetFrameSize(WORD width, WORD height);
    BYTE GetVideoMode() const;

    std::atomic<WORD> m_wWidth{0};
    std::atomic<WORD> m_wHeight{0};
};
