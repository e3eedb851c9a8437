// The session values the main window reads and writes.
#include "core/CControlDeviceList.h"
#include "mainwnd/CLumarcDlg.h"

namespace {
// Stand-in until the system object is on this branch.
struct {
    std::string productId = "K87R";
    bool multiChannel = true;
    unsigned layoutIndex = 0;
    unsigned levelIndex = 0;
    BYTE selected = 0;
    CControlDeviceList devices;
} g_state;
} // namespace

std::string CLumarcDlg::ProductId() const {
    return g_state.productId;
}
bool CLumarcDlg::IsMultiChannel() const {
    return g_state.multiChannel;
}
int CLumarcDlg::ResolutionIndex() const {
    return 0;
}
unsigned CLumarcDlg::LayoutIndex() const {
    return g_state.layoutIndex;
}
unsigned CLumarcDlg::UserLevelIndex() const {
    return g_state.levelIndex;
}
BYTE CLumarcDlg::SelectedChannelSetting() const {
    return g_state.selected;
}
void CLumarcDlg::StoreSelectedChannelSetting(BYTE c) {
    g_state.selected = c;
}
CControlDeviceList& CLumarcDlg::ControlDevices() {
    return g_state.devices;
}
bool CLumarcDlg::SendSetChannelRequest(BYTE) {
    return false;
}
bool CLumarcDlg::TurboOn() const {
    return false;
}
int CLumarcDlg::ImageResolutionSetting() const {
    return 0;
}
WORD CLumarcDlg::UserLevelValue() const {
    return 30;
}
BYTE CLumarcDlg::CurrentDeviceType() {
    return ControlDevices().GetCurrentType();
}
void CLumarcDlg::ResetSessionWindowFields() {}
void CLumarcDlg::ReleaseSessionWindowFields() {}
BOOL CLumarcDlg::OnInitDialog() {
    return FALSE;
}
int CLumarcDlg::DoModal() {
    return OnInitDialog() ? exec() : QDialog::Rejected;
}
BOOL CLumarcDlg::RunInitialisation() {
    return FALSE;
}
void CLumarcDlg::OnRetrStateChanged(BYTE, bool) {}
void CLumarcDlg::SetNewFrameHeader(bool) {}
void CLumarcDlg::InitConnectVideoMode() {}
void CLumarcDlg::StartFrameTimer() {}
void CLumarcDlg::CreateCameraZoomToolbar() {}
void CLumarcDlg::AllocateFullScreenBuffer() {}
