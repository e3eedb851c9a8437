// The stream pipeline's part in the session resources: thread bodies of the
// three video threads and the recorder, timer and alarm-sound calls that the
// resource routines make. The built-in table (LoginThreads.cpp) is filled by
// the pipeline; an entry left empty is skipped (tests install their own).
#pragma once

#include <memory>
#include <string>

#include "platform/Sync.h"
#include "platform/WinTypes.h"

// A thread body: returns when its stop event (or its own end event) is set.
using LoginThreadBody = DWORD (*)(platform::Event& stop);

struct LoginThreadTable {
    LoginThreadBody getJpegImageThread;     // Jpeg_TCP_Get_Image_Data_Thread
    LoginThreadBody composeImageDataThread; // Jpeg_Compose_Image_Data_Thread
    LoginThreadBody showImageDataThread;    // Jpeg_Show_Image_Data_Thread
    // CAlarmRecord::CreateThread and CUserRecord::CreateThread with the format.
    void (*createRecorderThreads)(BYTE videoFormat);
    // CAlarmRecord::ExitThread, CUserRecord::ExitThread, CSchRecord::ExitThread.
    void (*exitRecorderThreads)();
    // CPreAlarmBuffer::Allocate and the three recorders' AllocateBuffer.
    BOOL (*allocateRecorderBuffers)();
    // The pre-alarm ring, the recorders' frame indexes and SystemConfig::AlarmDB_FreeBuffer.
    void (*freeRecorderBuffers)();
    // The three recorders' CreateResource / ReleaseResource.
    void (*createRecorderResources)();
    void (*releaseRecorderResources)();
    // Lost stream: CAlarmRecord::Terminate and CSchRecord::StopRecord.
    void (*stopRecordingsForLostStream)();
    // CUserRecord::ResumeRecord after a relogin; TRUE when a manual recording resumed.
    BOOL (*resumeUserRecord)();
    // CMultimediaTimer::InitTimerPeriod and CMultimediaTimer::StopTimer.
    void (*initTimerPeriod)();
    void (*stopTimer)();
    // CAlarmWave::LoadWaveFile of the path into m_AlarmWave.
    BOOL (*loadAlarmWave)(const std::string& path);
    // Stores the new buffer-done event in m_AlarmWave's playback block.
    void (*setAlarmWaveDoneEvent)(std::shared_ptr<platform::Event> doneEvent);
    // Reads and clears m_AlarmWave's stop request (m_fStopRequest).
    BOOL (*takeAlarmWaveStopRequest)();
    // Sets `fNewHeader` of m_RTPH_Struct after a login chose the header format.
    void (*setNewFrameHeader)(BOOL newHeader);
};

// The table in use (the built-in one unless a test installed another).
const LoginThreadTable& GetLoginThreadTable();
// Installs a table (null restores the built-in one); the table must outlive its use.
void SetLoginThreadTable(const LoginThreadTable* table);
