/*
 * Forwards the core's window calls to the dialog and keeps the system object's control-device list
 * up to date. BeginLinkedDeviceRefresh empties the list; ApplyLinkedDevices rebuilds it from the
 * received entries, then sets the retr state and the current device.
 */
#include "mainwnd/MainWindowAdapter.h"

#include "core/session/App_Struct.h"
#include "core/session/CControlDeviceList.h"
#include "mainwnd/CLumarcDlg.h"

void MainWindowAdapter::SetStatusText(const std::string& text) {
    m_window->SetStatusText(text);
}

void MainWindowAdapter::ClearHeaderText() {
    m_window->SetHeaderText({});
}

void MainWindowAdapter::ClearAlarmChannelText() {
    m_window->SetAlarmChannelText({});
}

void MainWindowAdapter::DrawVideoFrame() {
    m_window->DrawVideoFrame();
}

void MainWindowAdapter::SetToolButtonState(DWORD groupMask, int imageIndex) {
    m_window->m_ToolButtonSet.SetButtonState(groupMask, BYTE(imageIndex));
}

void MainWindowAdapter::ChangeItemPositionForDeviceModified() {
    m_window->ChangeItemPositionForDeviceModified();
}

void MainWindowAdapter::RepositionControls() {
    m_window->RepositionControls();
}

void MainWindowAdapter::InvalidateWindow() {
    m_window->InvalidateWindow();
}

void MainWindowAdapter::BeginLinkedDeviceRefresh() {
    CControlDeviceList& devices = g_lpApp->C_ControlD;
    // Key slot 60's image goes back to 0 only when the current device is not the display device,
    // and this check runs before the list is emptied.
    if (!devices.IsCurrentDisplayDevice())
        m_window->m_btnKey[60].SetImageIndex(0);
    devices.Clear();
}

void MainWindowAdapter::ApplyLinkedDevices(const LinkedDeviceList& list) {
    CControlDeviceList& devices = g_lpApp->C_ControlD;
    // Clearing again makes the result exactly the list's entries, in list order, even without a
    // prior Begin call.
    devices.Clear();
    for (const LinkedDeviceEntry& e : list.entries)
        devices.AddDevice(e.wBaudRate, e.bID, e.bType, e.bKind);
    // This runs after the adds, so HasDvrDevice sees the new entries; without a DVR among them,
    // the state is not set.
    if (list.hasRetrState && devices.HasDvrDevice())
        devices.SetRetrState(BYTE(list.retrState));
    // A negative index leaves the current device as the clear and adds left it.
    if (list.makeCurrentIndex >= 0)
        devices.MakeCurrent(list.makeCurrentKind, BYTE(list.makeCurrentIndex));
}
