// The key panel below the live picture: opening and closing it, every key,
// PTZ control with the PTZ-select dialog, the hot point, the TURBO, R.E.T.R.
// and ACTION/PRESET toggles, the POWER key and the playback search. Every
// handler runs on the interface thread; the main window forwards its
// commands to OnCommand and WM_POSTHOTPOINT to OnPtzHotPoint.
#pragma once

#include "mainwnd/remote/KeyPanelHost.h"

#include <functional>
#include <string>
#include <utility>

class CKeyPanel {
  public:
    // Runs the PTZ-select dialog: {result (1, 2, 20 or other), PTZ number}.
    using PtzSelectRunner =
        std::function<std::pair<int, int>(QWidget* parent, bool currentIsDisplay, int indexInKind)>;
    // Runs the playback search dialog modally; -1 when it cannot be created.
    using PlaybackSearchRunner = std::function<int()>;

    explicit CKeyPanel(KeyPanelHost& host);

    // Handles a command of the main window; false when it is not the panel's.
    bool OnCommand(int commandId);

    void OnCameraToolButton();
    void OnCameraToolButtonDown();
    void OnKey(int slot);
    BOOL RefreshDeviceList();
    void OnPtzControl();
    int OnPtzHotPoint();
    void OnTurbo();
    void OnActionPreset();
    void OnHotPoint();
    void OnRetr();
    void OnPower();
    void OnSearchVideo();

    void SetPtzSelectRunner(PtzSelectRunner runner) { m_ptzSelect = std::move(runner); }
    static void SetPlaybackSearchRunner(PlaybackSearchRunner runner);

  private:
    void ShowKeys();
    void SetKeyImage(int slot, int index);
    void SetKeyTip(int slot, const std::string& text);
    void LoadTurboImages(bool on);
    // "/PTZReset.cgi"; FALSE after message 4065.
    BOOL PtzReset(std::string* reply);
    int SlotOfCommand(int commandId) const;

    KeyPanelHost& m_host;
    PtzSelectRunner m_ptzSelect;
};
