#include "core/LoginThreads.h"

#include <atomic>

namespace {
// >>> stream pipeline: fill in the thread bodies and calls as they are built.
constexpr LoginThreadTable kBuiltInTable = {
    nullptr, // getJpegImageThread
    nullptr, // composeImageDataThread
    nullptr, // showImageDataThread
    nullptr, // createRecorderThreads
    nullptr, // exitRecorderThreads
    nullptr, // allocateRecorderBuffers
    nullptr, // freeRecorderBuffers
    nullptr, // createRecorderResources
    nullptr, // releaseRecorderResources
    nullptr, // stopRecordingsForLostStream
    nullptr, // resumeUserRecord
    nullptr, // initTimerPeriod
    nullptr, // stopTimer
    nullptr, // loadAlarmWave
    nullptr, // setAlarmWaveDoneEvent
    nullptr, // takeAlarmWaveStopRequest
    nullptr, // setNewFrameHeader
};
// <<< stream pipeline

std::atomic<const LoginThreadTable*> g_table{&kBuiltInTable};
} // namespace

const LoginThreadTable& GetLoginThreadTable() {
    return *g_table.load();
}

void SetLoginThreadTable(const LoginThreadTable* table) {
    g_table.store(table ? table : &kBuiltInTable);
}
