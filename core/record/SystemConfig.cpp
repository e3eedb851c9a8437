#include "core/record/SystemConfig.h"

#include "core/record/RecordFile.h"
#include "platform/FileWrite.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

bool ReadWholeFile(const std::string& path, std::string* out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    out->clear();
    char buf[65536];
    for (;;) {
        ssize_t k = ::read(fd, buf, sizeof buf);
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0) {
            ::close(fd);
            return false;
        }
        if (k == 0)
            break;
        out->append(buf, size_t(k));
    }
    ::close(fd);
    return true;
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes) {
    return platform::WriteFileAtomically(path, bytes);
}

SystemConfig g_SystemConfig;

SystemConfig::SystemConfig() = default;
SystemConfig::~SystemConfig() = default;

SystemConfig::Guard::Guard(SystemConfig& c) : m_c(c) {
    m_c.Take();
}
SystemConfig::Guard::~Guard() {
    m_c.Give();
}

void SystemConfig::Take() {
    platform::WaitForSingle(&m_hSemaphore, platform::INFINITE_WAIT);
}
void SystemConfig::Give() {
    m_hSemaphore.Release();
}

std::string SystemConfig::AlarmDataPath() {
    return platform::ProgramFile("AlarmData.dat");
}

BOOL SystemConfig::AlarmDB_SetRecordFileName(const std::string& path) {
    Guard g(*this);
    m_CurrentItem = AlarmDBItem_Struct{};
    if (!CopyToField(m_CurrentItem.szRecordFile, sizeof m_CurrentItem.szRecordFile, path)) {
        m_CurrentItem.szRecordFile[0] = '\0';
        return FALSE;
    }
    return TRUE;
}

BOOL SystemConfig::AlarmDB_SetAlarmTime(const SYSTEMTIME& st) {
    Guard g(*this);
    m_CurrentItem.stAlarmTime = st;
    m_CurrentItem.stAlarmTime.wDayOfWeek = 0;
    m_CurrentItem.stAlarmTime.wMilliseconds = 0;
    return TRUE;
}

BOOL SystemConfig::AlarmDB_AddItem(DWORD frameCount, const std::string& sourceAddress) {
    Guard g(*this);
    if (m_CurrentItem.szRecordFile[0] == '\0')
        return FALSE;
    m_CurrentItem.wIndex = m_AlarmDBHeader.wCount;
    m_AlarmDBHeader.wCount = WORD(m_AlarmDBHeader.wCount + 1);
    m_CurrentItem.dwFrameCount = frameCount;
    CopyToField(m_CurrentItem.strSourceIP, sizeof m_CurrentItem.strSourceIP, sourceAddress);
    m_strFileName = AlarmDataPath();

    std::string bytes;
    std::vector<AlarmDBItem_Struct> items;
    if (ReadWholeFile(m_strFileName, &bytes)) {
        ParsedAlarmFile f = ParseAlarmDataFile({reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()});
        if (f.status != AlarmFileStatus::Ok)
            return FALSE; // not our file: left unchanged
        items = std::move(f.items);
        if (items.size() >= kAlarmDBMaxItems)
            items.erase(items.begin(), items.begin() + long(items.size() - kAlarmDBMaxItems + 1));
    }
    items.push_back(m_CurrentItem);
    return ReplaceFileContents(m_strFileName, BuildAlarmDataFile(items)) ? TRUE : FALSE;
}

BOOL SystemConfig::AlarmDB_RemoveMarkedItems() {
    Guard g(*this);
    if (!m_fModified)
        return TRUE;
    m_strFileName = AlarmDataPath();
    const size_t count = m_lpAlarmDBItem_Struct ? m_AlarmDBHeader.wCount : 0;
    auto markedPath = [&](const char* path) {
        for (size_t i = 0; i < count; ++i) {
            const AlarmDBItem_Struct& a = m_lpAlarmDBItem_Struct[i];
            if ((a.bItemFlags & kAlarmItemMarked) &&
                std::strncmp(a.szRecordFile, path, sizeof a.szRecordFile) == 0)
                return true;
        }
        return false;
    };
    std::vector<AlarmDBItem_Struct> keep;
    std::string bytes;
    BOOL ok = TRUE;
    if (!ReadWholeFile(m_strFileName, &bytes)) {
        for (size_t i = 0; i < count; ++i)
            if (!(m_lpAlarmDBItem_Struct[i].bItemFlags & kAlarmItemMarked))
                keep.push_back(m_lpAlarmDBItem_Struct[i]);
    } else {
        ParsedAlarmFile f = ParseAlarmDataFile({reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()});
        if (f.status == AlarmFileStatus::Ok) {
            for (const AlarmDBItem_Struct& item : f.items)
                if (!markedPath(item.szRecordFile))
                    keep.push_back(item);
        } else {
            ok = FALSE; // not an alarm index: left unchanged
        }
    }
    if (ok && !ReplaceFileContents(m_strFileName, BuildAlarmDataFile(keep)))
        ok = FALSE;
    m_fModified = FALSE;
    m_lpAlarmDBItem_Struct.reset();
    return ok;
}

BOOL SystemConfig::AllocateLocked() {
    m_lpAlarmDBItem_Struct.reset(new AlarmDBItem_Struct[m_AlarmDBHeader.wCount + 1]());
    return TRUE;
}

BOOL SystemConfig::AlarmDB_AllocateBuffer() {
    Guard g(*this);
    return AllocateLocked();
}

BOOL SystemConfig::AlarmDB_FreeBuffer() {
    Guard g(*this);
    m_lpAlarmDBItem_Struct.reset();
    return TRUE;
}

BOOL SystemConfig::AlarmDB_CloseFile() {
    return TRUE;
} // the file is opened and closed within each operation

BOOL SystemConfig::AlarmDB_LoadItems() {
    Guard g(*this);
    m_strFileName = AlarmDataPath();
    std::string bytes;
    if (!ReadWholeFile(m_strFileName, &bytes)) {
        m_AlarmDBHeader = {kAlarmDBMagic, 0};
        m_lpAlarmDBItem_Struct.reset();
        return ReplaceFileContents(m_strFileName, BuildAlarmDataFile({})) ? TRUE : FALSE;
    }
    ParsedAlarmFile f = ParseAlarmDataFile({reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()});
    if (f.status != AlarmFileStatus::Ok) {
        ::unlink(m_strFileName.c_str());
        m_AlarmDBHeader = {kAlarmDBMagic, 0};
        m_lpAlarmDBItem_Struct.reset();
        return FALSE;
    }
    m_AlarmDBHeader = {kAlarmDBMagic, WORD(f.items.size())};
    AllocateLocked();
    for (size_t i = 0; i < f.items.size(); ++i)
        m_lpAlarmDBItem_Struct[i] = f.items[i];
    return TRUE;
}
