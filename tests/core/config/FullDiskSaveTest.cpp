// Saving on a full disk: every writer that replaces a whole file in the
// program folder ("Setting.ini", the trace log, "AlarmData.dat") reports the
// failure where it reports at all, and leaves the old file byte for byte with
// no temporary file beside it. The disk is "full" through a file-size limit
// in a child process (SIGXFSZ ignored, so a write past it fails with EFBIG).
#include "core/config/CSettingRecord.h"
#include "core/config/TraceLog.h"
#include "core/record/AlarmDataFile.h"
#include "core/record/SystemConfig.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QStringList>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr rlim_t kLimit = 4096; // the largest file the child may write

enum Outcome { kSuccess = 0, kFailure = 1, kNotReported = 2 };

struct Writer {
    const char* file;
    std::string (*before)(); // the file's old bytes, more than the limit
    Outcome (*save)(const std::string& folder);
    bool reports; // the writer returns its result
};

std::string OldSettings() {
    std::string text = "[Quennet]\r\nServer Name=10.0.0.9\r\n";
    for (int i = 0; text.size() <= kLimit + 100; ++i)
        text += "Note " + std::to_string(i) + "=kept by the save, unknown to the record\r\n";
    return text;
}

Outcome SaveSettings(const std::string& folder) {
    CSettingRecord record;
    record.m_strProgramFolder = folder + "/";
    record.m_strUserName = "operator";
    return record.Save() ? kSuccess : kFailure;
}

std::string OldTraceLog() {
    std::string text;
    for (int i = 0; text.size() <= kLimit + 100; ++i)
        text += "2024/01/02 03:04:05 line " + std::to_string(i) + " of the old log\r\n";
    return text;
}

Outcome WriteTraceLine(const std::string& folder) {
    InitTraceLog(1000, folder);
    WriteTraceLog("login success");
    FreeTraceLog();
    return kNotReported;
}

AlarmDBItem_Struct AlarmItem(int i) {
    AlarmDBItem_Struct item{};
    item.wIndex = WORD(i);
    item.stAlarmTime = SYSTEMTIME{2024, 1, 0, 2, 3, 4, 5, 0};
    CopyToField(item.szRecordFile, sizeof item.szRecordFile, "/rec/ALARM_" + std::to_string(i) + ".qnt");
    item.dwFrameCount = DWORD(100 + i);
    CopyToField(item.strSourceIP, sizeof item.strSourceIP, "10.0.0.9");
    return item;
}

std::string OldAlarmIndex() {
    std::vector<AlarmDBItem_Struct> items;
    while (items.size() * sizeof(AlarmDBItem_Struct) <= kLimit)
        items.push_back(AlarmItem(int(items.size())));
    return BuildAlarmDataFile(items);
}

Outcome AddAlarmItem(const std::string& folder) {
    if (!g_SystemConfig.AlarmDB_SetRecordFileName(folder + "/rec/ALARM_new.qnt"))
        return kNotReported;
    g_SystemConfig.AlarmDB_SetAlarmTime(SYSTEMTIME{2024, 2, 0, 3, 4, 5, 6, 0});
    return g_SystemConfig.AlarmDB_AddItem(250, "10.0.0.10") ? kSuccess : kFailure;
}

const Writer kWriters[] = {
    {"Setting.ini", OldSettings, SaveSettings, true},
    {"trace.log", OldTraceLog, WriteTraceLine, false},
    {"AlarmData.dat", OldAlarmIndex, AddAlarmItem, true},
};

// Runs the save in a child process, with or without the limit; its outcome,
// or -1 when the child did not end normally.
int SaveInChild(const Writer& w, const std::string& folder, bool limited) {
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (limited) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{kLimit, kLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::_exit(w.save(folder));
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

QStringList FolderEntries(const std::string& folder) {
    return QDir(QString::fromStdString(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(FullDiskSave, TheOldFileStaysWholeAndTheFailureIsReported) {
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.file);
        testsupport::TempProgramFolder home; // QUENNET_HOME for the alarm index
        const std::string old = w.before();
        ASSERT_GT(old.size(), kLimit);
        home.Write(w.file, old);

        EXPECT_EQ(SaveInChild(w, home.Path(), true), w.reports ? kFailure : kNotReported);
        EXPECT_TRUE(home.Read(w.file) == old) << "the old file was changed";
        EXPECT_EQ(FolderEntries(home.Path()), QStringList{w.file}); // no temporary file left

        // With room on the disk the same save goes through, so the one above
        // did try to change the file.
        EXPECT_EQ(SaveInChild(w, home.Path(), false), w.reports ? kSuccess : kNotReported);
        EXPECT_GT(home.Read(w.file).size(), old.size());
        EXPECT_EQ(FolderEntries(home.Path()), QStringList{w.file});
    }
}
