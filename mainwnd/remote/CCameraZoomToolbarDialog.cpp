/*
 * Runs the camera zoom strip. Create shapes the popup, registers the handle that
 * WM_POSTCAMERASTATE is posted to and watches the owner's moves, then OnInitDialog builds the
 * buttons once. Buttons 0 to 5 send command 30 with MODE set to their index; buttons 6 and 7 send
 * command 31 with one flip flag inverted. A press changes no stored state: only the device's state
 * byte, arriving through event(), updates the three fields and redraws the zoom buttons.
 */
#include "mainwnd/remote/CCameraZoomToolbarDialog.h"

#include "core/session/WindowMessages.h"
#include "mainwnd/remote/CmosButtonTable.h"
#include "mainwnd/remote/DeviceCommand.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "res/strings/MessageIds.h"
#include "widgets/SkinImage.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Command codes for SendDeviceCommand: zoom carries MODE, rotate carries both HR and VR.
constexpr BYTE kCmdZoom = 30;
constexpr BYTE kCmdRotate = 31;

std::string CmosFile(const char* name) {
    return std::string("BMP/CMOS/") + name + ".bmp";
}

// Every failed zoom or rotate send ends in the same timeout message; nothing is retried and no
// stored state changes.
void Send(BYTE command, const QueryParams& params) {
    if (!SendDeviceCommand(command, params, nullptr, 0, 15))
        platform::ShowMessageId(IDS_SEND_COMMAND_TIMEOUT);
}
} // namespace

CCameraZoomToolbarDialog::CCameraZoomToolbarDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {}

CCameraZoomToolbarDialog::~CCameraZoomToolbarDialog() {
    if (m_hWindow)
        platform::UnregisterWindow(m_hWindow);
}

// May run more than once: it reparents only for a new parent, registers the handle once, and
// OnInitDialog returns TRUE at once after a first success.
BOOL CCameraZoomToolbarDialog::Create(QWidget* parent, QPoint offset) {
    if (parent != parentWidget())
        setParent(parent, Qt::Tool | Qt::FramelessWindowHint);
    m_owner = parent;
    m_offset = offset;
    setFixedSize(kWidth, kHeight);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, kWidth, kHeight), 5, 5);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    if (!m_hWindow)
        m_hWindow = platform::RegisterWindow(this);
    if (parent)
        parent->installEventFilter(this);
    FollowOwner();
    return OnInitDialog();
}

BOOL CCameraZoomToolbarDialog::OnInitDialog() {
    if (m_fInitialised)
        return TRUE;
    // Without a background no button is made and m_fInitialised stays false, so a later call tries
    // again.
    m_hBackgroundBitmap = LoadSkinImage("BMP/CMOS/ToolBarBG.bmp");
    if (m_hBackgroundBitmap.isNull())
        return FALSE; // no background: no buttons
    m_bmBackground = m_hBackgroundBitmap.size();
    // Row i of the table drives button i, so the table may hold at most eight rows.
    for (size_t i = 0; i < g_CmosButtonTable.size(); ++i) {
        const CmosButton_Struct& row = g_CmosButtonTable[i];
        CVtxButton& b = m_btnCmos[i];
        b.CreateButton(this, QRect(row.x, row.y, row.cx, row.cy), row.iCommandID, true);
        b.setToolTip(QString::fromStdString(platform::LoadStringText(unsigned(row.iCommandID))));
        // Cycle-style rows give two image pairs, names 0 and 1 then 2 and 3; other styles take the
        // first three names.
        if (row.wStyle == CVtxButton::VTX_CYCLE) {
            const std::string f[4] = {CmosFile(row.lpszImage[0]), CmosFile(row.lpszImage[1]),
                                      CmosFile(row.lpszImage[2]), CmosFile(row.lpszImage[3])};
            const CVtxButton::ImagePair pairs[2] = {{f[0].c_str(), f[1].c_str()},
                                                    {f[2].c_str(), f[3].c_str()}};
            b.LoadButtonBitmap(2, pairs, row.wStyle);
        } else {
            b.LoadButtonBitmap(CmosFile(row.lpszImage[0]), CmosFile(row.lpszImage[1]),
                               CmosFile(row.lpszImage[2]), row.wStyle);
        }
        if (i < 6)
            connect(&b, &QAbstractButton::clicked, this, [this, i] { SendZoomMode(BYTE(i)); });
    }
    connect(&m_btnCmos[6], &QAbstractButton::clicked, this, &CCameraZoomToolbarDialog::OnRotateHorizontal);
    connect(&m_btnCmos[7], &QAbstractButton::clicked, this, &CCameraZoomToolbarDialog::OnRotateVertical);
    UpdateZoomButtons();
    m_fInitialised = true;
    return TRUE;
}

// Only the button whose index equals m_byZoomMode shows image 1; a reported mode above 5 leaves
// all six at image 0.
void CCameraZoomToolbarDialog::UpdateZoomButtons() {
    for (int i = 0; i < 6; ++i)
        m_btnCmos[i].SetImageIndex(i == m_byZoomMode ? 1 : 0);
}

void CCameraZoomToolbarDialog::SendZoomMode(BYTE mode) {
    UpdateZoomButtons(); // the press advanced the image: back to the reported state
    QueryParams q;
    AddCookieParam(q);
    q.emplace_back("MODE", std::to_string(mode));
    Send(kCmdZoom, q);
}

void CCameraZoomToolbarDialog::OnRotateHorizontal() {
    QueryParams q;
    AddCookieParam(q);
    // The pressed flag is sent inverted and the other as stored: with both flags 0 this sends HR=1
    // and VR=0.
    q.emplace_back("HR", m_fHorizontalRotate ? "0" : "1");
    q.emplace_back("VR", std::to_string(m_fVerticalRotate));
    Send(kCmdRotate, q);
}

void CCameraZoomToolbarDialog::OnRotateVertical() {
    QueryParams q;
    AddCookieParam(q);
    q.emplace_back("VR", m_fVerticalRotate ? "0" : "1");
    q.emplace_back("HR", std::to_string(m_fHorizontalRotate));
    Send(kCmdRotate, q);
}

int CCameraZoomToolbarDialog::OnDeviceState(BYTE state) {
    // The low four bits are the zoom mode, bit 0x80 the horizontal flip and bit 0x40 the vertical;
    // for example 0x83 gives mode 3, HR 1, VR 0.
    const BYTE zoom = state & 0x0F;
    const BYTE hr = (state & 0x80) ? 1 : 0;
    const BYTE vr = (state & 0x40) ? 1 : 0;
    bool changed = false;
    if (zoom != m_byZoomMode) {
        m_byZoomMode = zoom;
        changed = true;
    }
    if (hr != m_fHorizontalRotate) {
        m_fHorizontalRotate = hr;
        changed = true;
    }
    if (vr != m_fVerticalRotate) {
        m_fVerticalRotate = vr;
        changed = true;
    }
    // Redraws only on a change; a flip change also redraws, though only the zoom buttons' images
    // depend on the state.
    if (changed)
        UpdateZoomButtons();
    return 0;
}

bool CCameraZoomToolbarDialog::event(QEvent* e) {
    if (platform::WindowMessageEvent::MessageOf(e) == WM_POSTCAMERASTATE) {
        OnDeviceState(BYTE(static_cast<platform::WindowMessageEvent*>(e)->WParam() & 0xFF));
        return true;
    }
    return QDialog::event(e);
}

bool CCameraZoomToolbarDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_owner && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
        FollowOwner();
    return QDialog::eventFilter(watched, e);
}

void CCameraZoomToolbarDialog::FollowOwner() {
    if (m_owner)
        move(m_owner->mapToGlobal(m_offset));
}

void CCameraZoomToolbarDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape)
        return; // the strip never closes by keyboard
    QDialog::keyPressEvent(e);
}

void CCameraZoomToolbarDialog::paintEvent(QPaintEvent*) {
    // Nothing is drawn until OnInitDialog has loaded the background, which is stretched to 45 x
    // 300.
    if (m_hBackgroundBitmap.isNull())
        return;
    QPainter p(this);
    p.drawImage(QRect(0, 0, kWidth, kHeight), m_hBackgroundBitmap);
}
