#include "mainwnd/CAlarmSoundPlayer.h"

#include <atomic>
#include <memory>

#include "core/config/SettingKeys.h"
#include "core/record/CAlarmWave.h"
#include "core/session/App_Struct.h"
#include "mainwnd/PlayAudioWavThread.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "res/strings/MessageIds.h"

namespace {

// The playback thread gets this long to end after its stop event; past it the
// thread is traced and still joined.
constexpr uint32_t kThreadEndMs = 10;

// The sound could not be loaded for the alarm that is on: its message was
// shown and is not shown again until the alarm has ended. (Every header of
// the alarm asks for the sound again; the box's own loop may bring the next
// request while it is open.)
std::atomic<bool> g_loadFailedThisAlarm{false};

void EndPlaybackThread(App_Struct& app) {
    EndThread(app.h_PlayAudioWavThread, kThreadEndMs);
}

} // namespace

intptr_t CAlarmSoundPlayer::OnPostAlarmAudio(App_Struct& app, intptr_t lParam, const std::string& device) {
    if (lParam == kStopCode) {
        app.f_AlarmSoundPlaying = FALSE;
        g_loadFailedThisAlarm = false;
        if (app.f_AlarmSoundOn.exchange(FALSE))
            SetEvent(app.h_StopAlarmWaveEvent);
        EndPlaybackThread(app);
        return 0;
    }
    if (app.f_AlarmSoundPlaying.load())
        return 0;
    SetEvent(app.h_StopAlarmWaveEvent);
    if (!app.m_AlarmWave.LoadWaveFile(app.CSettingINI.m_strTriggerWavPath)) {
        if (!g_loadFailedThisAlarm.exchange(true))
            platform::ShowMessageId(IDS_ALARM_AUDIO_LOAD_FAILED);
        return -1;
    }
    g_loadFailedThisAlarm = false;
    std::shared_ptr<WavePlay_Struct> block = app.m_AlarmWave.m_lpWavePlay;
    if (!block)
        return -1;
    // Fresh events for this playback; a thread still ending keeps its own.
    EndPlaybackThread(app);
    CreateEventHandle(app.h_WaveBufferDoneEvent, false);
    CreateEventHandle(app.h_StopAlarmWaveEvent, false);
    std::shared_ptr<platform::Event> done = app.h_WaveBufferDoneEvent.Get();
    std::shared_ptr<platform::Event> stopAlarm = app.h_StopAlarmWaveEvent.Get();
    block->hBufferDoneEvent = done;

    AlarmSoundStream stream;
    stream.format = {block->wfx.nChannels, block->wfx.nSamplesPerSec, block->wfx.wBitsPerSample};
    stream.fill = [block](int k) -> const BYTE* {
        CAlarmWave::FillWaveBuffer(block.get(), k);
        return block->abyBuffers[k];
    };
    const BOOL started =
        StartThread(app.h_PlayAudioWavThread, app.dw_PlayAudioWavThreadID, "PlayAudioWavThread",
                    [device, stream, done, stopAlarm](platform::Event& stop) -> DWORD {
                        return PlayAudioWavLoop(device, stream, done.get(), {stopAlarm.get(), &stop});
                    });
    if (!started)
        return -1;
    app.f_AlarmSoundOn = TRUE;
    app.f_AlarmSoundPlaying = TRUE;
    return 0;
}

void CAlarmSoundPlayer::SilenceByClick(App_Struct& app) {
    if (app.f_AlarmSoundOn.exchange(FALSE))
        SetEvent(app.h_StopAlarmWaveEvent);
}

std::string CAlarmSoundPlayer::SoundDeviceSetting() {
    const std::string name = platform::GetPrivateProfileString(
        settingkeys::kSection, kDeviceKey, kDefaultDevice, platform::ProgramFile("Setting.ini"));
    return name.empty() ? std::string(kDefaultDevice) : name;
}
