/*
 * Keeps the alarm index "AlarmData.dat" as a whole-file list. Each SystemConfig operation holds
 * the one-count semaphore through Guard, reads the file again, rebuilds the item list and passes
 * the bytes to ReplaceAlarmIndex. For an existing, missing or sound file, ReplaceAlarmIndex does a
 * plain atomic replace. A damaged file is linked or renamed aside only after its successor is
 * written to a temporary file. A recording's item is built in order: AlarmDB_SetRecordFileName
 * clears it, AlarmDB_SetAlarmTime stamps it, and AlarmDB_AddItemChecked appends it.
 */
#include "core/record/SystemConfig.h"

#include "core/record/RecordFile.h"
#include "platform/FileWrite.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

// out is cleared only after the open succeeds, so a file that cannot be opened leaves out as it
// was. Reads interrupted by a signal are retried.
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

namespace {

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Renames from to to unless to exists; errno EEXIST when it does.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    // Fails with EEXIST when to exists. Only EINVAL or ENOSYS, where the file system or kernel
    // cannot do the no-replace rename, fall back to an existence check and a plain rename.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse the replacement itself.
    if (PathExists(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Gives the index at path a free name beside it through op (a rename or a
// hard link from path to the name, failing with EEXIST when the name is
// taken): "<path>.damaged", then "<path>.damaged-2" and so on.
template <class Op> std::string TakeAsideName(const std::string& path, Op op) {
    // n = 1 gives "<path>.damaged" and n = 2 gives "<path>.damaged-2". Any error other than EEXIST
    // stops the search at once, and after 999 taken names the result is "".
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? path + ".damaged" : path + ".damaged-" + std::to_string(n);
        if (op(name))
            return name;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Writes bytes whole to a new file at tmp and makes them reach the disk; the
// file is removed on any failure.
bool WriteTemporary(const std::string& tmp, const std::string& bytes) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // fsync before close makes the bytes reach the disk before the rename makes them the index.
    bool ok = platform::WriteWhole(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // close comes first in the expression, so the descriptor is closed even when the write failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

} // namespace

std::string SetAlarmIndexAside(const std::string& path) {
    return TakeAsideName(path, [&](const std::string& name) { return RenameNoReplace(path, name); });
}

AlarmIndexForChange ReadAlarmIndexForChange(const std::string& path) {
    AlarmIndexForChange r;
    std::string bytes;
    if (!ReadWholeFile(path, &bytes)) {
        // lstat tells a file that exists but cannot be read, which is left alone, from one that is
        // missing, which is started afresh.
        r.found = PathExists(path) ? AlarmIndexFound::Unreadable : AlarmIndexFound::Missing;
        return r;
    }
    ParsedAlarmFile f = ParseAlarmDataFile({reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()});
    // A file that parses but whose count does not match its size is Damaged. Its items are still
    // carried on, so the rewrite keeps them.
    r.found =
        f.status == AlarmFileStatus::Ok && f.exactSize ? AlarmIndexFound::Read : AlarmIndexFound::Damaged;
    if (f.status == AlarmFileStatus::Ok)
        r.items = std::move(f.items);
    return r;
}

AlarmIndexWrite ReplaceAlarmIndex(const std::string& path, AlarmIndexFound found, const std::string& bytes) {
    AlarmIndexWrite r;
    // Only a Damaged index takes the keep-aside path. Missing and Read go straight to the atomic
    // replace.
    if (found != AlarmIndexFound::Damaged) {
        r.written = ReplaceFileContents(path, bytes);
        return r;
    }
    // The process id in the name keeps two processes from writing the same temporary file.
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    if (!WriteTemporary(tmp, bytes))
        return r; // the damaged index stays as it is
    // The damaged file takes its second name while it still is the index; the
    // successor then replaces it under the first in one step.
    std::string aside =
        TakeAsideName(path, [&](const std::string& name) { return ::link(path.c_str(), name.c_str()) == 0; });
    // The hard link gives the damaged file its aside name while "AlarmData.dat" still names it;
    // the rename then swaps in the successor in one step. If that rename fails and the aside name
    // still leads to the index, only the extra name is removed.
    if (!aside.empty()) {
        if (std::rename(tmp.c_str(), path.c_str()) == 0) {
            r.written = true;
            r.setAsidePath = aside;
        } else if (SameFile(aside, path)) {
            ::unlink(aside.c_str()); // only the second name: the index stays under its own
        }
    } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK) {
        // A file system without hard links: the damaged index is renamed
        // aside and the successor put in its place, or it goes back.
        aside = SetAlarmIndexAside(path);
        // Without hard links, the damaged file is renamed away first. If the successor cannot take
        // its place, the damaged file is renamed back without replacing anything.
        if (!aside.empty()) {
            if (std::rename(tmp.c_str(), path.c_str()) == 0) {
                r.written = true;
                r.setAsidePath = aside;
            } else {
                RenameNoReplace(aside, path);
            }
        }
    }
    // Whenever the successor did not become the index, its temporary file is removed.
    if (!r.written)
        ::unlink(tmp.c_str());
    return r;
}

SystemConfig g_SystemConfig;

SystemConfig::SystemConfig() = default;
SystemConfig::~SystemConfig() = default;

// The guard takes the semaphore when it is made and gives it back when it is destroyed. The count
// is 1 and the guard cannot be taken twice, so a guarded method must call AllocateLocked rather
// than AlarmDB_AllocateBuffer, or it would wait on itself.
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
    // Clears the whole item first, so the time, count and address of the previous recording are
    // not carried over. AlarmDB_SetAlarmTime must therefore come after this call.
    m_CurrentItem = AlarmDBItem_Struct{};
    if (!CopyToField(m_CurrentItem.szRecordFile, sizeof m_CurrentItem.szRecordFile, path)) {
        // A path that does not fit leaves the name empty, and AlarmDB_AddItemChecked then reports
        // noRecordFile and adds nothing.
        m_CurrentItem.szRecordFile[0] = '\0';
        return FALSE;
    }
    return TRUE;
}

BOOL SystemConfig::AlarmDB_SetAlarmTime(const SYSTEMTIME& st) {
    Guard g(*this);
    m_CurrentItem.stAlarmTime = st;
    // Only the date and the time to the second are kept in the item.
    m_CurrentItem.stAlarmTime.wDayOfWeek = 0;
    m_CurrentItem.stAlarmTime.wMilliseconds = 0;
    return TRUE;
}

BOOL SystemConfig::AlarmDB_AddItem(DWORD frameCount, const std::string& sourceAddress) {
    return AlarmDB_AddItemChecked(frameCount, sourceAddress).added ? TRUE : FALSE;
}

AlarmAddResult SystemConfig::AlarmDB_AddItemChecked(DWORD frameCount, const std::string& sourceAddress) {
    Guard g(*this);
    AlarmAddResult result;
    if (m_CurrentItem.szRecordFile[0] == '\0') {
        result.noRecordFile = true;
        return result;
    }
    // The item's index is the in-memory count, which then grows by one and wraps from 65535 to 0.
    m_CurrentItem.wIndex = m_AlarmDBHeader.wCount;
    m_AlarmDBHeader.wCount = WORD(m_AlarmDBHeader.wCount + 1);
    m_CurrentItem.dwFrameCount = frameCount;
    CopyToField(m_CurrentItem.strSourceIP, sizeof m_CurrentItem.strSourceIP, sourceAddress);
    m_strFileName = AlarmDataPath();

    AlarmIndexForChange found = ReadAlarmIndexForChange(m_strFileName);
    if (found.found == AlarmIndexFound::Unreadable)
        return result; // left as it is
    std::vector<AlarmDBItem_Struct>& items = found.items;
    // Drops the oldest items so that the list holds at most kAlarmDBMaxItems after the push. With
    // kAlarmDBMaxItems + 2 items in the file, the 3 oldest go.
    if (items.size() >= kAlarmDBMaxItems)
        items.erase(items.begin(), items.begin() + long(items.size() - kAlarmDBMaxItems + 1));
    items.push_back(m_CurrentItem);
    const AlarmIndexWrite w = ReplaceAlarmIndex(m_strFileName, found.found, BuildAlarmDataFile(items));
    result.added = w.written;
    result.setAsidePath = w.setAsidePath;
    return result;
}

BOOL SystemConfig::AlarmDB_RemoveMarkedItems() {
    Guard g(*this);
    if (!m_fModified)
        return TRUE;
    m_strFileName = AlarmDataPath();
    // With no array loaded, no item counts as marked.
    const size_t count = m_lpAlarmDBItem_Struct ? m_AlarmDBHeader.wCount : 0;
    // An item counts as marked when its name matches, within the field's size, a marked item's
    // name in the loaded array.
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
    BOOL ok = TRUE;
    AlarmIndexForChange found = ReadAlarmIndexForChange(m_strFileName);
    // With no file there, the loaded array minus its marked items becomes the index. Otherwise the
    // file's items are filtered by marked name, so items added to the file since the list was
    // loaded are kept.
    if (found.found == AlarmIndexFound::Missing) {
        for (size_t i = 0; i < count; ++i)
            if (!(m_lpAlarmDBItem_Struct[i].bItemFlags & kAlarmItemMarked))
                keep.push_back(m_lpAlarmDBItem_Struct[i]);
    } else if (found.found == AlarmIndexFound::Unreadable) {
        ok = FALSE; // left as it is
    } else {
        for (const AlarmDBItem_Struct& item : found.items)
            if (!markedPath(item.szRecordFile))
                keep.push_back(item);
    }
    if (ok && !ReplaceAlarmIndex(m_strFileName, found.found, BuildAlarmDataFile(keep)).written)
        ok = FALSE;
    // Cleared and freed even when the write failed, so the marks are not applied twice.
    m_fModified = FALSE;
    m_lpAlarmDBItem_Struct.reset();
    return ok;
}

BOOL SystemConfig::AllocateLocked() {
    // One more slot than the count, value-initialised, so the array has at least one item even
    // when the index is empty.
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
    // Any read failure, not only a missing file, resets the header and writes an empty index.
    if (!ReadWholeFile(m_strFileName, &bytes)) {
        m_AlarmDBHeader = {kAlarmDBMagic, 0};
        m_lpAlarmDBItem_Struct.reset();
        return ReplaceFileContents(m_strFileName, BuildAlarmDataFile({})) ? TRUE : FALSE;
    }
    ParsedAlarmFile f = ParseAlarmDataFile({reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()});
    // Only a parse failure sets the file aside. A count that does not match the size still loads,
    // because the status is Ok.
    if (f.status != AlarmFileStatus::Ok) {
        SetAlarmIndexAside(m_strFileName); // kept, never deleted
        m_AlarmDBHeader = {kAlarmDBMagic, 0};
        m_lpAlarmDBItem_Struct.reset();
        return FALSE;
    }
    // The count is narrowed to a WORD.
    m_AlarmDBHeader = {kAlarmDBMagic, WORD(f.items.size())};
    AllocateLocked();
    for (size_t i = 0; i < f.items.size(); ++i)
        m_lpAlarmDBItem_Struct[i] = f.items[i];
    return TRUE;
}
