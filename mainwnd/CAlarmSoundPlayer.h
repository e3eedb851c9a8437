// The alarm sound of the main window: `WM_POSTALARMAUDIO` starts the sound
// (looped by `PlayAudioWavThread` until told to stop) and stops it; a click in
// the window silences it until the alarm has ended and begins anew. The state
// lives in the system object, where the frame-header parser reads it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

struct App_Struct;

class CAlarmSoundPlayer {
  public:
    // lParam of `WM_POSTALARMAUDIO` that stops the sound; any other value starts it.
    static constexpr intptr_t kStopCode = 2;
    // "Setting.ini" key naming the ALSA device of the alarm sound.
    static constexpr const char kDeviceKey[] = "Alarm Sound Device";
    static constexpr const char kDefaultDevice[] = "default";

    // `CLumarcDlg::OnPostAlarmAudio`: 0 when started, stopped or ignored; -1 when
    // the sound cannot be loaded (message 4096 shown, once until the alarm has
    // ended) or the thread not started.
    // Runs on the interface thread.
    static intptr_t OnPostAlarmAudio(App_Struct& app, intptr_t lParam, const std::string& device);
    // A left click in the window while the sound is on: stop it, keep the
    // playing state so that only a new alarm sounds again.
    static void SilenceByClick(App_Struct& app);
    // The device name from "Setting.ini" in the program folder ("default" when
    // the key is missing or empty).
    static std::string SoundDeviceSetting();
};
