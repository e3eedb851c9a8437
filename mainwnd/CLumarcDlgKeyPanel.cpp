// What the key panel needs of the main window: the picture and full-screen
// rectangles for the hot point, the window's shape with the panel folded or
// unfolded, the area below the picture and the channel strip.
#include "mainwnd/CLumarcDlg.h"

#include "mainwnd/LayoutGeometry.h"

namespace {

constexpr int kPanelCornerEllipse = 20;

} // namespace

KeyRect CLumarcDlg::VideoRect() const {
    const LayoutRect16& r = LayoutRow(LayoutIndex()).rcVideo;
    return {r.left, r.top, r.right, r.bottom};
}

KeyRect CLumarcDlg::FullScreenRect() const {
    const QRect& r = m_rcFullScreen;
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CLumarcDlg::SetPanelGeometry(bool open) {
    const LayoutGeometry_Struct& row = LayoutRow(LayoutIndex());
    const WinRect r = open ? row.rcWindowPanel.ToWinRect() : row.rcWindow.ToWinRect();
    // The row's origin is in client coordinates: the window stays where it is
    // and grows or shrinks below.
    const QPoint origin = mapToGlobal(QPoint(r.left, r.top));
    setGeometry(origin.x(), origin.y(), r.Width(), r.Height());
    SetRoundRegion(QRect(r.left, r.top, r.Width(), r.Height()), kPanelCornerEllipse);
    m_btnPanelDown.setVisible(open);
    m_btnPanelUp.setVisible(!open);
    update();
}

void CLumarcDlg::InvalidatePanelArea() {
    const LayoutGeometry_Struct& row = LayoutRow(LayoutIndex());
    update(QRect(QPoint(row.rcWindowPanel.left, row.rcWindowPanel.top + row.rcVideo.bottom),
                 QPoint(row.rcWindowPanel.right, row.rcWindowPanel.bottom)));
}

void CLumarcDlg::SendChannelSwitch(BYTE channel) {
    m_ChannelButtonBar.SendChannelSwitch(channel);
}

void CLumarcDlg::PageChannelsLeft() {
    m_ChannelButtonBar.PageLeft();
}

void CLumarcDlg::PageChannelsRight() {
    m_ChannelButtonBar.PageRight();
}
