/*
 * Builds a frameless, skinned dialog with a slider and a number box for each of four colour rows,
 * keeps each pair in step, and sends brightness, contrast and hue to the device when Apply is
 * pressed. The opener fills m_iBrightness, m_iContrast and m_iHue before showing it. The first
 * showEvent then runs OnInitDialog, which turns those values into row values through ShownColour.
 * OnOK turns the row values back through DeviceColour before sending. SetRow writes a row's
 * slider, edit box, m_iSliderPos and m_iEditValue together. The saturation row is built but
 * hidden, and its value is never sent.
 */
#include "mainwnd/remote/CImageAdjustDialog.h"

#include "mainwnd/remote/DeviceCommand.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "res/strings/MessageIds.h"
#include "widgets/SkinImage.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QWindow>

namespace {

// Command code that OnOK passes to SendDeviceCommand.
constexpr BYTE kCmdSetColor = 21;
// The fixed window size, also used for the rounded mask and for centring on the screen.
constexpr int kWidth = 304;
constexpr int kHeight = 196;

// Indexes into kRects and m_rcSkin, so the order here must match the order of kRects.
enum SkinRect {
    kWindow,
    kTitleLeft,
    kTitleRight,
    kBottomLeft,
    kBottomRight,
    kLogo,
    kApply,
    kOk,
    kDefault,
    kClose
};
// Rectangles given as left, top, right, bottom; Q turns them into position and size.
constexpr KeyRect kRects[10] = {
    {0, 0, 304, 196}, {0, 0, 10, 32},       {294, 0, 304, 32},    {0, 183, 10, 196},   {294, 183, 304, 196},
    {10, 7, 31, 22},  {125, 160, 213, 185}, {216, 160, 260, 185}, {34, 160, 122, 185}, {280, 8, 293, 21}};

// Indexes into kSkinFiles and m_Skin; the order must match kSkinFiles.
enum Skin {
    kSkinTitleLeft,
    kSkinTitleRight,
    kSkinTitleBar,
    kSkinLeft,
    kSkinRight,
    kSkinBottomLeft,
    kSkinBottomRight,
    kSkinBottom,
    kSkinLogo
};
constexpr const char* kSkinFiles[9] = {
    "BMP/TitleLeft.bmp",    "BMP/TitleRight.bmp",    "BMP/TilteBar_ess.bmp",
    "BMP/LeftSide_ess.bmp", "BMP/RightSide_ess.bmp", "BMP/BottomLeft.bmp",
    "BMP/BottomRight.bmp",  "BMP/Bottom_ess.bmp",    "BMP/Player_Logo.bmp"};

// Rows: brightness, contrast, hue, and the hidden saturation row.
constexpr int kRowY[4] = {47, 87, 127, 167};
// String ids for the row tooltips; the label loop uses only the first three, so the saturation
// entry is never read.
constexpr unsigned kRowLabelText[4] = {8523, 8524, 8525, 8526};
// Label images in Row order; as with the tooltips, only the first three are loaded.
constexpr const char* kRowLabelImage[4] = {"BMP/Dialog_Brightness.bmp", "BMP/Dialog_Contrast.bmp",
                                           "BMP/Dialog_Hue.bmp", "BMP/Dialog_Saturation.bmp"};
// A Row value indexes m_slider, m_edit, m_iSliderPos, m_iEditValue and kRowY.
enum Row { kBrightness, kContrast, kHue, kSaturation };

// Converts edge coordinates to a size: kApply {125, 160, 213, 185} becomes QRect(125, 160, 88,
// 25).
QRect Q(const KeyRect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

std::string Text(unsigned id) {
    return platform::LoadStringText(id);
}

} // namespace

// The sliders and edits are created here so that the Slider and Edit accessors return them before
// the first show. Their geometry and ranges are set later in OnInitDialog.
CImageAdjustDialog::CImageAdjustDialog(QWidget* parent, ColourModel model)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog | Qt::WindowStaysOnTopHint), m_model(model) {
    // Each dialog gets its own copy of the rectangles, taken from kRects.
    std::copy(std::begin(kRects), std::end(kRects), std::begin(m_rcSkin));
    for (int i = 0; i < 4; ++i) {
        m_slider[i] = new QSlider(Qt::Horizontal, this);
        m_edit[i] = new QLineEdit(this);
    }
    m_slider[kBrightness]->setObjectName("1313");
    m_slider[kContrast]->setObjectName("1315");
    m_slider[kHue]->setObjectName("1316");
    m_slider[kSaturation]->setObjectName("1314");
    for (int i = 0; i < 4; ++i) {
        // Edit names follow row order: brightness "1040", contrast "1041", hue "1042", saturation
        // "1043".
        m_edit[i]->setObjectName(QString::number(1040 + i));
        // Each lambda captures its row index, so a single pair of handlers serves all four rows.
        connect(m_slider[i], &QSlider::valueChanged, this, [this, i](int v) { OnSliderChanged(i, v); });
        connect(m_edit[i], &QLineEdit::textEdited, this,
                [this, i](const QString& t) { OnEditChanged(i, t); });
    }
}

CImageAdjustDialog::~CImageAdjustDialog() = default;

// Setup waits for the first show, so values the opener writes after construction are used. The
// m_fInitialised flag keeps later shows from resetting the rows.
void CImageAdjustDialog::showEvent(QShowEvent* event) {
    if (!m_fInitialised) // the opener has set the device's values by now
        OnInitDialog();
    QDialog::showEvent(event);
}

// Returns TRUE at once on a second call. Otherwise it returns FALSE if any skin image failed to
// load, but it still builds the whole dialog.
BOOL CImageAdjustDialog::OnInitDialog() {
    if (m_fInitialised)
        return TRUE;
    BOOL complete = TRUE;
    setFixedSize(kWidth, kHeight);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, kWidth, kHeight), 2.5, 2.5);
    // The mask clips the window to a rectangle with 2.5-pixel rounded corners.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect work = screen->availableGeometry();
        // Centres the window on the primary screen's work area. For example, a work area of
        // 1920x1040 at the origin has centre (959, 519), and subtracting (152, 98) places the
        // window at (807, 421).
        move(work.center() - QPoint(kWidth / 2, kHeight / 2));
    }

    for (int i = 0; i < 9; ++i) {
        m_Skin[i] = LoadSkinImage(kSkinFiles[i]);
        if (m_Skin[i].isNull())
            complete = FALSE; // that piece stays empty
    }

    m_btnApply.CreateButton(this, Q(m_rcSkin[kApply]), 1, true);
    m_btnApply.LoadButtonBitmap(Text(4210), Text(4211), Text(4211),
                                CVtxButton::VTX_PUSH);
    // Apply is wired to OnOK, so sending leaves the dialog open. The OK and close buttons below go
    // to OnCancel.
    connect(&m_btnApply, &QAbstractButton::clicked, this, &CImageAdjustDialog::OnOK);

    for (int i = 0; i < 4; ++i) {
        m_slider[i]->setGeometry(60, kRowY[i], 150, 20);
        m_edit[i]->setGeometry(240, kRowY[i], 40, 20);
    }
    // The saturation widgets exist and receive values but are never shown.
    m_slider[kSaturation]->hide();
    m_edit[kSaturation]->hide();

    m_btnOK.CreateButton(this, Q(m_rcSkin[kOk]), 2, true);
    m_btnOK.LoadButtonBitmap(Text(4208), Text(4209), Text(4209),
                             CVtxButton::VTX_PUSH);
    connect(&m_btnOK, &QAbstractButton::clicked, this, &CImageAdjustDialog::OnCancel);
    m_btnDefault.CreateButton(this, Q(m_rcSkin[kDefault]), 1306, true);
    m_btnDefault.LoadButtonBitmap(Text(4212), Text(4213), Text(4213),
                                  CVtxButton::VTX_PUSH);
    connect(&m_btnDefault, &QAbstractButton::clicked, this, &CImageAdjustDialog::OnDefault);
    m_btnClose.CreateButton(this, Q(m_rcSkin[kClose]), 8300, true);
    m_btnClose.LoadButtonBitmap("BMP/Title_Bar_Close.bmp", "BMP/Title_Bar_Close_a.bmp",
                                "BMP/Title_Bar_Close_a.bmp", CVtxButton::VTX_HOVER);
    connect(&m_btnClose, &QAbstractButton::clicked, this, &CImageAdjustDialog::OnCancel);

    // Ranges are set only for the three visible rows. The blocker stops setRange from firing
    // OnSliderChanged while the rows are not yet filled.
    for (int i = 0; i < 3; ++i) {
        QSignalBlocker block(m_slider[i]);
        m_slider[i]->setRange(0, 255);
        m_slider[i]->setPageStep(10);
        m_slider[i]->setTickInterval(1);
    }

    // Brightness and hue go through ShownColour for the model, contrast is shown as received, and
    // saturation starts at 0. SetRow then clamps each value.
    m_iEditValue[kBrightness] = ShownColour(m_model, m_iBrightness);
    m_iEditValue[kContrast] = m_iContrast;
    m_iEditValue[kHue] = ShownColour(m_model, m_iHue);
    m_iEditValue[kSaturation] = 0;
    for (int i = 0; i < 4; ++i)
        SetRow(i, m_iEditValue[i]);

    // Label buttons and tooltips are made only for the three visible rows.
    for (int i = 0; i < 3; ++i) {
        const QRect r(15, kRowY[i], 20, 20);
        m_btnLabel[i].CreateButton(this, r, 0, true);
        m_btnLabel[i].LoadButtonBitmap(kRowLabelImage[i], CVtxButton::VTX_SINGLE);
        m_btnLabel[i].setToolTip(QString::fromStdString(Text(kRowLabelText[i])));
    }
    m_fInitialised = true;
    return complete;
}

// Clamps the value and writes it to both arrays, the slider and the edit. Blocking the slider
// keeps setValue from calling OnSliderChanged again. setText does not emit textEdited, so the edit
// needs no blocker.
void CImageAdjustDialog::SetRow(int row, int value) {
    value = ClampColour(value);
    m_iSliderPos[row] = value;
    m_iEditValue[row] = value;
    QSignalBlocker blockSlider(m_slider[row]);
    m_slider[row]->setValue(value);
    m_edit[row]->setText(QString::number(value));
}

void CImageAdjustDialog::OnSliderChanged(int row, int value) {
    SetRow(row, value);
}

// Parses the typed text with EditNumber. If that yields no number, the text stays exactly as
// typed. Otherwise SetRow rewrites the text with the clamped number, and the cursor is restored
// but capped at the new length: a cursor at 3 in a rewritten two-character text moves to 2.
void CImageAdjustDialog::OnEditChanged(int row, const QString& text) {
    const std::optional<int> n = EditNumber(text.toStdString());
    if (!n) // no digit: the number stays as it was
        return;
    const int cursor = m_edit[row]->cursorPosition();
    SetRow(row, *n);
    m_edit[row]->setCursorPosition(std::min(cursor, int(m_edit[row]->text().size())));
}

// When the model has no defaults, nothing changes. Otherwise only the rows change, and the device
// learns the values on the next Apply.
void CImageAdjustDialog::OnDefault() {
    const std::optional<ColourDefaults> d = DefaultColours(m_model);
    if (!d)
        return;
    SetRow(kBrightness, d->brightness);
    SetRow(kContrast, d->contrast);
    SetRow(kHue, d->hue);
    SetRow(kSaturation, d->saturation);
}

// Stores the converted values in m_iBrightness, m_iContrast and m_iHue before sending, so they
// keep the new values even when the send fails. The query carries the cookie, then CON, BRI and
// HUE, with a timeout of 15.
void CImageAdjustDialog::OnOK() {
    m_iBrightness = DeviceColour(m_model, m_iEditValue[kBrightness]);
    m_iContrast = m_iEditValue[kContrast];
    m_iHue = DeviceColour(m_model, m_iEditValue[kHue]);
    QueryParams q;
    AddCookieParam(q);
    q.emplace_back("CON", std::to_string(m_iContrast));
    q.emplace_back("BRI", std::to_string(m_iBrightness));
    q.emplace_back("HUE", std::to_string(m_iHue));
    if (!SendDeviceCommand(kCmdSetColor, q, nullptr, 0, 15))
        platform::ShowMessageId(IDS_SEND_COMMAND_TIMEOUT);
}

// Ends the dialog with 2; it is reached from the OK button, the close button and Escape.
void CImageAdjustDialog::OnCancel() {
    done(2);
}

void CImageAdjustDialog::keyPressEvent(QKeyEvent* event) {
    // Return or Enter sends without closing the dialog. Escape ends it through OnCancel instead of
    // QDialog's own handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) { // Enter is Apply
        OnOK();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        OnCancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CImageAdjustDialog::mousePressEvent(QMouseEvent* event) {
    // A left press on the dialog's own surface hands the move to the window system. The
    // windowHandle check covers a window that has no native handle yet.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove(); // the window moves with the pointer
    QDialog::mousePressEvent(event);
}

// Draws the four corners at their rectangles and stretches the edge pieces between them. Images
// that failed to load are skipped. It then fills the body in grey and draws - and + beside the
// three visible sliders.
void CImageAdjustDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    auto draw = [&](int skin, const QRect& to) {
        if (!m_Skin[skin].isNull())
            p.drawImage(to, m_Skin[skin]);
    };
    draw(kSkinTitleLeft, Q(m_rcSkin[kTitleLeft]));
    draw(kSkinTitleRight, Q(m_rcSkin[kTitleRight]));
    draw(kSkinBottomLeft, Q(m_rcSkin[kBottomLeft]));
    draw(kSkinBottomRight, Q(m_rcSkin[kBottomRight]));
    // The title bar spans x 10 to 294, between the corner pieces. The side pieces span y 32 to
    // 183, between the title and the bottom.
    draw(kSkinTitleBar, QRect(10, 0, 284, 32));
    draw(kSkinLeft, QRect(0, 32, 10, 151));
    draw(kSkinRight, QRect(294, 32, 10, 151));
    draw(kSkinBottom, QRect(10, 183, 284, 13));
    draw(kSkinLogo, Q(m_rcSkin[kLogo]));
    const QColor grey(221, 221, 221);
    p.setPen(grey);
    p.setBrush(grey);
    // The grey fill covers the body inside the borders, from (10, 32) to (294, 183).
    p.drawPolygon(QPolygon({QPoint(10, 32), QPoint(294, 32), QPoint(294, 183), QPoint(10, 183)}));
    p.setPen(Qt::black);
    for (int i = 0; i < 3; ++i) {
        p.drawText(QRect(50, kRowY[i], 10, 20), Qt::AlignLeft | Qt::AlignTop, "-");
        p.drawText(QRect(215, kRowY[i], 10, 20), Qt::AlignLeft | Qt::AlignTop, "+");
    }
}
