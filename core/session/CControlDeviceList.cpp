/*
 * Holds up to 30 control-device entries in a fixed table, plus indexes for the current, previous,
 * current display and current PTZ entry, all guarded by one mutex. AddDevice appends entries.
 * MakeCurrent moves the indexes to the n-th valid entry of a kind, found through FindNthLocked.
 * The getters read the entry an index points at. KeepDisplayDevices compacts the table to display
 * entries and remaps the indexes, while SetRetrState stores a reported state and hands the
 * previous one to an installed hook.
 */
#include "core/session/CControlDeviceList.h"

namespace {
// Only types 19, 22 and 23 make HasDvrDevice answer 1.
bool IsDvrType(uint8_t type) {
    return type == 19 || type == 22 || type == 23;
}
} // namespace

void CControlDeviceList::Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    // Every index is zeroed along with the table, so the getters point at slot 0, an empty entry;
    // the installed hook is left in place.
    m_byCurrent = m_byPrevious = m_byCount = m_byCurrentDisplay = m_byCurrentPtz = m_byRetrState = 0;
    for (auto& e : m_ControlDeviceTable)
        e = ControlDevice_Struct{};
}

int CControlDeviceList::AddDevice(int baudRate, BYTE id, BYTE type, WORD kind) {
    std::lock_guard<std::mutex> lock(m_lock);
    // The type is unsigned, so only the upper bound needs a check. Duplicate IDs are not looked
    // for, and the new entry lands at the old count.
    if (m_byCount >= kMaxDevices || type > kMaxDeviceType)
        return -1;
    m_ControlDeviceTable[m_byCount] = {baudRate, id, type, WORD(kind | kValid)};
    ++m_byCount;
    return 0;
}

void CControlDeviceList::KeepDisplayDevices() {
    std::lock_guard<std::mutex> lock(m_lock);
    // This is read before compaction, because m_byCurrent still names a slot of the old layout.
    const bool currentWasDisplay =
        (m_ControlDeviceTable[m_byCurrent].wFlags & (kValid | kDisplayDevice)) == (kValid | kDisplayDevice);
    int newCurrent = -1;
    // These are default-initialised to zero entries, so the slots after the n kept ones end up
    // invalid once copied back.
    ControlDevice_Struct kept[kMaxDevices];
    int n = 0;
    for (int i = 0; i < kMaxDevices; ++i) {
        const auto& e = m_ControlDeviceTable[i];
        if ((e.wFlags & (kValid | kDisplayDevice)) != (kValid | kDisplayDevice))
            continue;
        // For example, table [PTZ, display, display] with current 2 gives kept [display, display]
        // and newCurrent 1.
        if (i == m_byCurrent)
            newCurrent = n;
        kept[n++] = e;
    }
    for (int i = 0; i < kMaxDevices; ++i)
        m_ControlDeviceTable[i] = kept[i];
    m_byCount = BYTE(n);
    if (currentWasDisplay && newCurrent >= 0) {
        m_byCurrent = m_byCurrentDisplay = BYTE(newCurrent);
        m_byPrevious = m_byCurrentPtz = 0;
    } else {
        // A current entry that was not a display device is gone, so every index falls back to slot
        // 0.
        m_byCurrent = m_byPrevious = m_byCurrentDisplay = m_byCurrentPtz = 0;
    }
}

// The caller holds m_lock. n counts from 0 over valid entries sharing any bit with kindMask: with
// mask display|PTZ and table [display, PTZ], n 1 gives index 1 and n 2 gives -1.
int CControlDeviceList::FindNthLocked(WORD kindMask, BYTE n) const {
    int seen = 0;
    for (int i = 0; i < kMaxDevices; ++i) {
        const auto& e = m_ControlDeviceTable[i];
        if (!(e.wFlags & kValid) || !(e.wFlags & kindMask))
            continue;
        if (seen == n)
            return i;
        ++seen;
    }
    return -1;
}

int CControlDeviceList::MakeCurrent(WORD kindMask, BYTE n) {
    std::lock_guard<std::mutex> lock(m_lock);
    const int i = FindNthLocked(kindMask, n);
    if (i < 0)
        return -1;
    // Choosing the entry that is already current leaves the previous index as it was.
    if (i != m_byCurrent) {
        m_byPrevious = m_byCurrent;
        m_byCurrent = BYTE(i);
    }
    // An entry flagged as both display and PTZ updates both indexes.
    if (m_ControlDeviceTable[i].wFlags & kDisplayDevice)
        m_byCurrentDisplay = BYTE(i);
    if (m_ControlDeviceTable[i].wFlags & kPtzDevice)
        m_byCurrentPtz = BYTE(i);
    return 0;
}

// Each getter takes the lock and returns under it, so the value or entry copy is made before the
// lock is released.
#define LOCKED_READ(expr)                                                                                    \
    std::lock_guard<std::mutex> lock(m_lock);                                                                \
    return expr

BYTE CControlDeviceList::GetCurrentType() const {
    LOCKED_READ(m_ControlDeviceTable[m_byCurrent].byType);
}
BYTE CControlDeviceList::GetPreviousType() const {
    LOCKED_READ(m_ControlDeviceTable[m_byPrevious].byType);
}
BYTE CControlDeviceList::GetCurrentID() const {
    LOCKED_READ(m_ControlDeviceTable[m_byCurrent].byID);
}
BYTE CControlDeviceList::GetPreviousID() const {
    LOCKED_READ(m_ControlDeviceTable[m_byPrevious].byID);
}
BYTE CControlDeviceList::GetCurrentDisplayID() const {
    LOCKED_READ(m_ControlDeviceTable[m_byCurrentDisplay].byID);
}
BYTE CControlDeviceList::GetCurrentDisplayType() const {
    LOCKED_READ(m_ControlDeviceTable[m_byCurrentDisplay].byType);
}
BYTE CControlDeviceList::GetCurrentPtzID() const {
    LOCKED_READ(m_ControlDeviceTable[m_byCurrentPtz].byID);
}
BYTE CControlDeviceList::GetCurrentPtzType() const {
    LOCKED_READ(m_ControlDeviceTable[m_byCurrentPtz].byType);
}
ControlDevice_Struct CControlDeviceList::GetCurrentDevice() const {
    LOCKED_READ(m_ControlDeviceTable[m_byCurrent]);
}
ControlDevice_Struct CControlDeviceList::GetPreviousDevice() const {
    LOCKED_READ(m_ControlDeviceTable[m_byPrevious]);
}
BYTE CControlDeviceList::GetRetrState() const {
    LOCKED_READ(m_byRetrState);
}
BYTE CControlDeviceList::GetCount() const {
    LOCKED_READ(m_byCount);
}
BYTE CControlDeviceList::GetCurrentIndex() const {
    LOCKED_READ(m_byCurrent);
}
BYTE CControlDeviceList::GetPreviousIndex() const {
    LOCKED_READ(m_byPrevious);
}
BYTE CControlDeviceList::GetCurrentDisplayIndex() const {
    LOCKED_READ(m_byCurrentDisplay);
}
BYTE CControlDeviceList::GetCurrentPtzIndex() const {
    LOCKED_READ(m_byCurrentPtz);
}

#undef LOCKED_READ

ControlDevice_Struct CControlDeviceList::GetDevice(int index) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return index >= 0 && index < kMaxDevices ? m_ControlDeviceTable[index] : ControlDevice_Struct{};
}

BYTE CControlDeviceList::GetDisplayDeviceType(BYTE n) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const int i = FindNthLocked(kDisplayDevice, n);
    return i < 0 ? 0 : m_ControlDeviceTable[i].byType;
}

BYTE CControlDeviceList::GetPtzDeviceType(BYTE n) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const int i = FindNthLocked(kPtzDevice, n);
    return i < 0 ? 0 : m_ControlDeviceTable[i].byType;
}

// Only the n-th PTZ entry changes, and only when the type is within 0..25. Otherwise the table is
// untouched, and 1 is returned in both cases.
int CControlDeviceList::SetPtzDevice(BYTE n, BYTE type, BYTE id) {
    std::lock_guard<std::mutex> lock(m_lock);
    const int i = FindNthLocked(kPtzDevice, n);
    if (i >= 0 && type <= kMaxDeviceType) {
        m_ControlDeviceTable[i].byType = type;
        m_ControlDeviceTable[i].byID = id;
    }
    return 1;
}

int CControlDeviceList::IsCurrentDisplayDevice() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return (m_ControlDeviceTable[m_byCurrent].wFlags & kDisplayDevice) ? 1 : 0;
}

BYTE CControlDeviceList::GetCurrentIndexInKind() const {
    std::lock_guard<std::mutex> lock(m_lock);
    // An entry without the display flag is counted among PTZ entries. For example, table [display,
    // PTZ, display] with current 2 gives 1, the one display entry before it.
    const WORD kind =
        (m_ControlDeviceTable[m_byCurrent].wFlags & kDisplayDevice) ? kDisplayDevice : kPtzDevice;
    BYTE before = 0;
    for (int i = 0; i < m_byCurrent; ++i) {
        const auto& e = m_ControlDeviceTable[i];
        if ((e.wFlags & kValid) && (e.wFlags & kind))
            ++before;
    }
    return before;
}

int CControlDeviceList::HasDvrDevice() const {
    std::lock_guard<std::mutex> lock(m_lock);
    // Only the first m_byCount slots are scanned, whereas FindNthLocked walks all 30.
    for (int i = 0; i < m_byCount; ++i) {
        const auto& e = m_ControlDeviceTable[i];
        if ((e.wFlags & kValid) && (e.wFlags & kDisplayDevice) && IsDvrType(e.byType))
            return 1;
    }
    return 0;
}

int CControlDeviceList::SetRetrState(BYTE state) {
    BYTE held;
    RetrHook hook;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        held = m_byRetrState;
        m_byRetrState = state;
        // The hook is copied under the lock and called after the lock is released, so it may call
        // this list's getters without blocking on the non-recursive mutex.
        hook = m_retrHook;
    }
    if (hook)
        hook(held, held != state);
    return 1;
}

void CControlDeviceList::SetRetrHook(RetrHook hook) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_retrHook = std::move(hook);
}
