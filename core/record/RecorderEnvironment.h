// What the recorders need from the rest of the session: the ring, the alarm
// index, the settings they copy into the files, and where they report.
#pragma once

#include "core/record/RecordFailure.h"

#include <functional>
#include <string>

class CPreAlarmBuffer;
class SystemConfig;

struct RecordSettings {
    std::string serverName; // "Server Name": the device's dotted address
    std::string userName;   // "Username"
};

struct RecorderEnvironment {
    CPreAlarmBuffer* ring = nullptr;
    SystemConfig* alarmIndex = nullptr;
    std::function<RecordSettings()> settings;
    // The first four characters of the session id, letters and digits only.
    std::function<std::string()> sessionTag;
    // A line for "trace.log".
    std::function<void(const std::string&)> traceLine;
    // A recording file could not be created or written: what happened to it.
    std::function<void(const RecordFailure& failure)> recordFailed;
    // An alarm recording could not be listed in the alarm index (index: the
    // index file; pathTooLong: the recording's path does not fit an item).
    std::function<void(const std::string& recording, const std::string& index, bool pathTooLong)>
        alarmNotListed;
    // The manual recording ended on a failure: the RECORD button shows that
    // nothing is recording.
    std::function<void()> manualRecordingEnded;
    // A damaged alarm index was kept aside and a new one started.
    std::function<void(const std::string& index, const std::string& kept)> alarmIndexSetAside;
    // The alarm indication is over (the frame header's alarm bits and the
    // main window's alarm-channel text are cleared).
    std::function<void()> clearAlarmIndication;
};

// Name helpers of the recording files: folder (a "/" is appended to the
// caller's text when missing) + the file name for the local time now.
std::string AlarmRecordPath(std::string& folder, const std::string& sessionTag);
std::string UserRecordPath(std::string& folder);
std::string ScheduleRecordPath(std::string& folder);
// path, or path with "_1", "_2"... before the extension when a file of that
// name exists, so that a new file never replaces an earlier recording.
std::string UniqueRecordPath(const std::string& path);
