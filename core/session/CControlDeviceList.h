// The devices the operator reaches through the logged-in device: display
// devices (the device itself, or the recorder entry of the DVR family, and
// the display devices linked to it) and PTZ cameras on its RS485 bus. It says
// which one the key panel drives and keeps the R.E.T.R. state. Every
// operation takes the list's lock, so the interface thread, the login thread
// and the stream threads may use it at once.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/WinTypes.h"

struct ControlDevice_Struct {
    int32_t iBaudRate = 0; // RS485 baud rate (0 for the device's own entry); stored only
    uint8_t byID = 0;      // RS485 device ID (address)
    uint8_t byType = 0;    // device type 0..25, the index of the key-layout table
    uint16_t wFlags = 0;   // bit 0 valid, bit 1 display device, bit 2 PTZ device
};

class CControlDeviceList {
  public:
    static constexpr int kMaxDevices = 30;
    static constexpr uint8_t kMaxDeviceType = 25;
    static constexpr uint16_t kValid = 0x1;
    static constexpr uint16_t kDisplayDevice = 0x2;
    static constexpr uint16_t kPtzDevice = 0x4;

    CControlDeviceList() { Clear(); }
    CControlDeviceList(const CControlDeviceList&) = delete;
    CControlDeviceList& operator=(const CControlDeviceList&) = delete;

    void Clear();
    // Appends a device; -1 when 30 exist or the type is not 0..25.
    int AddDevice(int baudRate, BYTE id, BYTE type, WORD kind);
    void KeepDisplayDevices();
    // Makes the n-th valid entry of the kinds in kindMask current; -1 when none.
    int MakeCurrent(WORD kindMask, BYTE n);

    BYTE GetCurrentType() const;
    BYTE GetPreviousType() const;
    BYTE GetCurrentID() const;
    BYTE GetPreviousID() const;
    BYTE GetCurrentDisplayID() const;
    BYTE GetCurrentDisplayType() const;
    BYTE GetCurrentPtzID() const;
    BYTE GetCurrentPtzType() const;
    ControlDevice_Struct GetCurrentDevice() const;
    ControlDevice_Struct GetPreviousDevice() const;
    BYTE GetRetrState() const;

    BYTE GetDisplayDeviceType(BYTE n) const;
    BYTE GetPtzDeviceType(BYTE n) const;
    int SetPtzDevice(BYTE n, BYTE type, BYTE id);
    int IsCurrentDisplayDevice() const;
    BYTE GetCurrentIndexInKind() const;
    int HasDvrDevice() const;
    // Takes the R.E.T.R. state the device reports (the frame-header parsers
    // call it for every picture). The hook, installed by the main window,
    // updates the alarm-record setting and the R.E.T.R. key from the state
    // held before this call; it runs outside the list's lock. Returns 1.
    int SetRetrState(BYTE state);
    using RetrHook = std::function<void(BYTE heldState, bool changed)>;
    void SetRetrHook(RetrHook hook);

    BYTE GetCount() const;
    BYTE GetCurrentIndex() const;
    BYTE GetPreviousIndex() const;
    BYTE GetCurrentDisplayIndex() const;
    BYTE GetCurrentPtzIndex() const;
    ControlDevice_Struct GetDevice(int index) const; // a zero entry out of range

  private:
    int FindNthLocked(WORD kindMask, BYTE n) const; // table index or -1

    mutable std::mutex m_lock;
    BYTE m_byCurrent = 0;
    BYTE m_byPrevious = 0;
    BYTE m_byCount = 0;
    BYTE m_byCurrentDisplay = 0;
    BYTE m_byCurrentPtz = 0;
    BYTE m_byRetrState = 0;
    RetrHook m_retrHook;
    ControlDevice_Struct m_ControlDeviceTable[kMaxDevices];
};
