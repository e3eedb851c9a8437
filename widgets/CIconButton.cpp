/*
 * Draws a push button entirely by itself: a background in one of six state colours, a raised,
 * sunken or flat edge, an icon or a bitmap with a transparent colour (each with an optional second
 * image), a caption and a focus frame. The setters store options and images and repaint on
 * request. Most return 0 or a small error number: 1 for a missing or failed image, 2 for a failed
 * mask, 3 for a colour index, 4 for alignment, 5 for background capture, 6 for the pressed shift.
 * paintEvent first recomputes the pressed, focused and disabled flags that every Draw helper
 * reads. A click toggles a check box, else opens the popup menu, else opens the link target.
 */
#include "widgets/CIconButton.h"

#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/WindowMessage.h"
#include "widgets/IconButtonImages.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QUrl>

#include <cstring>

namespace {

constexpr int kMaxLinkLength = 259;

// An empty name or a missing file gives a null image, which the setters treat as no image.
QImage LoadImageFile(const char* file) {
    if (file == nullptr || *file == '\0')
        return {};
    const QString path = QString::fromUtf8(file);
    if (!QFileInfo::exists(path))
        return {};
    return QImage(path);
}

QPixmap DisabledLook(const QImage& image, const QWidget* widget) {
    QStyleOption option;
    option.initFrom(widget);
    // Uses the style's own disabled rendering, so the result matches other disabled buttons.
    return widget->style()->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(image), &option);
}

} // namespace

CIconButton::CIconButton(QWidget* parent) : QPushButton(parent) {
    // Fills the six state colours from the palette without painting. Mouse tracking makes
    // mouseMoveEvent arrive without a button held, which hover needs.
    ResetStateColors(FALSE);
    setMouseTracking(true);
    connect(this, &QPushButton::clicked, this, &CIconButton::OnClicked);
}

CIconButton::~CIconButton() = default;

void CIconButton::PreSubclassWindow(DWORD style) {
    // Any style with BS_CHECKBOX bits set makes the button toggle.
    if (style & BS_CHECKBOX)
        m_fCheckBox = TRUE;
    if ((style & 0x1F) == BS_DEFPUSHBUTTON) {
        m_fDefault = TRUE;
        setDefault(true);
    }
    update();
}

void CIconButton::Repaint(BOOL repaint) {
    if (repaint)
        update();
}

void CIconButton::FreeImages() {
    // Clears both slots of both kinds, so each Set call leaves only its own kind of image.
    m_Icons[0] = ICONBTN_ICON{};
    m_Icons[1] = ICONBTN_ICON{};
    m_Bitmaps[0] = ICONBTN_BITMAP{};
    m_Bitmaps[1] = ICONBTN_BITMAP{};
}

int CIconButton::SetIconImages(const QImage& icon0, const QImage& icon1, int auto1) {
    FreeImages();
    // A null first icon leaves the button without images and still returns 0.
    if (!icon0.isNull()) {
        m_Icons[0] =
            ICONBTN_ICON{icon0, static_cast<DWORD>(icon0.width()), static_cast<DWORD>(icon0.height())};
        QImage second = icon1;
        // An automatic second image replaces icon1; if it cannot be made, everything is cleared
        // and 1 is returned.
        if (auto1 == kAutoGrey || auto1 == kAutoDarker) {
            second = auto1 == kAutoGrey ? MakeGreyIcon(icon0) : MakeDarkerIcon(icon0);
            if (second.isNull()) {
                FreeImages();
                update();
                return 1;
            }
        }
        if (!second.isNull())
            m_Icons[1] =
                ICONBTN_ICON{second, static_cast<DWORD>(second.width()), static_cast<DWORD>(second.height())};
    }
    update();
    return 0;
}

int CIconButton::LoadIconImages(const char* file0, const char* file1) {
    return SetIconImages(LoadImageFile(file0), LoadImageFile(file1));
}

int CIconButton::SetBitmapImages(const QImage& bmp0, QColor cr0, const QImage& bmp1, QColor cr1, int auto1) {
    FreeImages();
    if (bmp0.isNull()) {
        update();
        return 1;
    }
    ICONBTN_BITMAP& first = m_Bitmaps[0];
    first.hBitmap = bmp0;
    first.crTransparent = cr0;
    first.dwWidth = static_cast<DWORD>(bmp0.width());
    first.dwHeight = static_cast<DWORD>(bmp0.height());
    // The automatic copies are made before the masks, so they keep the same
    // transparent pixels.
    ICONBTN_BITMAP& second = m_Bitmaps[1];
    if (auto1 == kAutoGrey || auto1 == kAutoDarker) {
        second.hBitmap = auto1 == kAutoGrey ? MakeGreyBitmap(bmp0, cr0) : MakeDarkerBitmap(bmp0, cr0);
        second.crTransparent = cr0;
    } else if (!bmp1.isNull()) {
        second.hBitmap = bmp1;
        second.crTransparent = cr1;
    }
    // Masks come from each image's transparent colour, and a failed mask for either image clears
    // all images and returns 2. drawn is the masked copy that DrawBitmap paints.
    first.hMask = MakeTransparentMask(first.hBitmap, first.crTransparent);
    if (first.hMask.isNull()) {
        FreeImages();
        update();
        return 2;
    }
    first.drawn = ApplyTransparentMask(first.hBitmap, first.hMask);
    if (!second.hBitmap.isNull()) {
        second.dwWidth = static_cast<DWORD>(second.hBitmap.width());
        second.dwHeight = static_cast<DWORD>(second.hBitmap.height());
        second.hMask = MakeTransparentMask(second.hBitmap, second.crTransparent);
        if (second.hMask.isNull()) {
            FreeImages();
            update();
            return 2;
        }
        second.drawn = ApplyTransparentMask(second.hBitmap, second.hMask);
    }
    update();
    return 0;
}

int CIconButton::LoadBitmapImages(const char* file0, QColor cr0, int auto1, const char* file1, QColor cr1) {
    const QImage first = LoadImageFile(file0);
    const QImage second = LoadImageFile(file1);
    // auto1 applies only when the second file is missing or unreadable; a loaded second file takes
    // precedence.
    return SetBitmapImages(first, cr0, second, cr1, second.isNull() ? auto1 : 0);
}

void CIconButton::FitToImage() {
    // An icon is preferred over a bitmap; the button takes the first image's size with no margin.
    if (!m_Icons[0].hIcon.isNull()) {
        m_ptImageMargin = QPoint(0, 0);
        resize(static_cast<int>(m_Icons[0].dwWidth), static_cast<int>(m_Icons[0].dwHeight));
    } else if (!m_Bitmaps[0].hBitmap.isNull()) {
        m_ptImageMargin = QPoint(0, 0);
        resize(static_cast<int>(m_Bitmaps[0].dwWidth), static_cast<int>(m_Bitmaps[0].dwHeight));
    }
}

int CIconButton::SetFlatStyle(BOOL flat, BOOL repaint) {
    m_fFlat = flat;
    Repaint(repaint);
    return 0;
}

int CIconButton::EnableBorder(BOOL enable, BOOL repaint) {
    m_fDrawBorder = enable;
    Repaint(repaint);
    return 0;
}

int CIconButton::EnableFlatFocus(BOOL enable, BOOL repaint) {
    m_fFlatFocus = enable;
    Repaint(repaint);
    return 0;
}

int CIconButton::SetTrackAlways(BOOL always) {
    m_fAlwaysTrack = always;
    return 0;
}

int CIconButton::SetImageAlign(BYTE align, BOOL repaint) {
    // Alignments 0 to 3 are accepted; anything else returns 4 and keeps the old alignment.
    if (align > 3)
        return 4;
    m_byAlign = align;
    Repaint(repaint);
    return 0;
}

int CIconButton::SetPressedShift(BYTE style, BOOL repaint) {
    // Style 0 shifts a pressed image and caption one pixel right and down, and style 1 two pixels
    // down; any other value returns 6 and changes nothing.
    if (style == 0)
        m_ptPressedShift = QPoint(1, 1);
    else if (style == 1)
        m_ptPressedShift = QPoint(0, 2);
    else
        return 6;
    Repaint(repaint);
    return 0;
}

int CIconButton::ResetStateColors(BOOL repaint) {
    const QColor face = palette().color(QPalette::Button);
    const QColor text = palette().color(QPalette::ButtonText);
    // Colours come in pairs of background and text: 0/1 for hover or pressed, 2/3 for normal, 4/5
    // for focused, as DrawBackground and DrawCaption read them.
    for (int i = 0; i < 6; i += 2) {
        m_crColors[i] = face;
        m_crColors[i + 1] = text;
    }
    Repaint(repaint);
    return 0;
}

int CIconButton::SetStateColor(BYTE index, QColor colour, BOOL repaint) {
    if (index > 5)
        return 3;
    m_crColors[index] = colour;
    Repaint(repaint);
    return 0;
}

int CIconButton::GetStateColor(BYTE index, QColor* out) const {
    if (index > 5)
        return 3;
    if (out != nullptr)
        *out = m_crColors[index];
    return 0;
}

int CIconButton::ShiftStateColor(BYTE index, int16_t offset, BOOL repaint) {
    if (index > 5)
        return 3;
    QColor shifted;
    // A nonzero result from ShiftColor is passed back and the colour stays unchanged.
    const int rc = ShiftColor(m_crColors[index], offset, shifted);
    if (rc != 0)
        return rc;
    m_crColors[index] = shifted;
    Repaint(repaint);
    return 0;
}

int CIconButton::SetCaptionFont(int tenthsOfPoint, const QString& face) {
    auto font = std::make_unique<QFont>(face);
    // The size is in tenths of a point, so 95 becomes 9.5 pt; zero or less keeps the font's
    // default size.
    if (tenthsOfPoint > 0)
        font->setPointSizeF(tenthsOfPoint / 10.0);
    m_CaptionFont = std::move(font);
    update();
    return 0;
}

int CIconButton::SetTransparentBackground(BOOL repaint) {
    // Dropping any earlier capture means nothing is drawn beneath the button until
    // CaptureBackground supplies pixels.
    m_fTransparent = TRUE;
    m_bmpBackground = QPixmap();
    Repaint(repaint);
    return 0;
}

int CIconButton::CaptureBackground(const QPixmap* parentPixels) {
    if (!m_fTransparent || parentPixels == nullptr || parentPixels->isNull())
        return 5;
    // Copies the part of the given pixels under the button's geometry, which is in parent
    // coordinates.
    m_bmpBackground = parentPixels->copy(geometry());
    return 0;
}

int CIconButton::SetCheckState(int check, BOOL repaint) {
    // Ignored unless the button is a check box; any nonzero value counts as checked.
    if (m_fCheckBox) {
        m_nCheck = check != 0 ? 1 : 0;
        Repaint(repaint);
    }
    return 0;
}

int CIconButton::SetCheck(int state) {
    // 1 and 2 both check the button, and the call always repaints.
    SetCheckState(state == 1 || state == 2 ? 1 : 0, TRUE);
    return 0;
}

BOOL CIconButton::SetHoverCursor(const QCursor* cursor) {
    if (cursor == nullptr)
        return FALSE;
    // Keeps its own copy, so the caller's cursor need not outlive the call.
    m_hCursor = std::make_unique<QCursor>(*cursor);
    setCursor(*m_hCursor);
    return TRUE;
}

int CIconButton::SetPopupMenu(QMenu* menu, BOOL repaint) {
    // A null menu turns off the menu behaviour, since OnClicked tests for a menu.
    m_hMenu.reset(menu);
    m_fMenuShown = FALSE;
    Repaint(repaint);
    return 0;
}

int CIconButton::SetPopupMenuNotify(QObject* receiver, int message, intptr_t lParam) {
    m_MenuNotify.hWnd = receiver;
    m_MenuNotify.nMessage = message;
    m_MenuNotify.lParam = lParam;
    return 0;
}

int CIconButton::SetLinkTarget(const char* target) {
    std::memset(m_szURL, 0, sizeof(m_szURL));
    // A null target leaves the link empty, so clicks open nothing; longer targets are cut to
    // kMaxLinkLength characters.
    if (target != nullptr)
        std::strncpy(m_szURL, target, kMaxLinkLength);
    return 0;
}

int CIconButton::SetTipText(const char* text, BOOL activate) {
    // A null text keeps the previous tip.
    if (text == nullptr)
        return 0;
    m_strTip = QString::fromUtf8(text);
    m_fHasTip = true;
    return ActivateTip(activate);
}

int CIconButton::SetTipText(unsigned stringId, BOOL activate) {
    const std::string text = platform::LoadStringText(stringId);
    // An empty string for the id keeps the previous tip.
    if (text.empty())
        return 0;
    return SetTipText(text.c_str(), activate);
}

int CIconButton::ActivateTip(BOOL activate) {
    // Does nothing until a tip text has been set; deactivating hides the tip but keeps its text.
    if (!m_fHasTip)
        return 0;
    m_fTipActive = activate;
    setToolTip(activate ? m_strTip : QString());
    return 0;
}

int CIconButton::UseBalloonTip() {
    m_dwToolTipStyle |= 0x40;
    return 0;
}

void CIconButton::OnClicked() {
    setFocus(Qt::MouseFocusReason);
    // Each click has only one role, chosen in this order: check box, then popup menu, then link.
    if (m_fCheckBox) {
        m_nCheck = m_nCheck != 0 ? 0 : 1;
        update();
        return;
    }
    if (m_hMenu != nullptr) {
        // The button is drawn pressed while the menu is open; repaint paints at once because exec
        // below blocks.
        m_fMenuShown = TRUE;
        repaint();
        // The receiver is notified synchronously before the menu opens, with the menu's address
        // and the stored lParam, and only for message numbers from WM_USER up.
        if (m_MenuNotify.hWnd != nullptr && m_MenuNotify.nMessage >= platform::WM_USER) {
            platform::WindowMessageEvent notice(
                m_MenuNotify.nMessage, reinterpret_cast<uintptr_t>(m_hMenu.get()), m_MenuNotify.lParam);
            QCoreApplication::sendEvent(m_MenuNotify.hWnd, &notice);
        }
        // The button may be deleted while the menu's loop runs; the guard stops any use of this
        // after that.
        QPointer<CIconButton> self(this);
        QAction* chosen = m_hMenu->exec(mapToGlobal(rect().bottomLeft()));
        if (self == nullptr)
            return;
        m_fMenuShown = FALSE;
        repaint();
        if (chosen != nullptr) {
            // The command is the chosen action's data as an int. It is emitted queued, so
            // receivers run after this handler has returned.
            const int command = chosen->data().toInt();
            QMetaObject::invokeMethod(
                this, [this, command] { emit menuCommand(command); }, Qt::QueuedConnection);
        }
        return;
    }
    if (m_szURL[0] != '\0') {
        const QString target = QString::fromUtf8(m_szURL);
        // An absolute path becomes a file URL, and anything else must parse strictly; only http,
        // https and file are opened.
        const QUrl url =
            QDir::isAbsolutePath(target) ? QUrl::fromLocalFile(target) : QUrl(target, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                              scheme == QLatin1String("file"))) {
            QDesktopServices::openUrl(url);
        } else {
            platform::DebugOutput("CIconButton::OnClicked : link target refused (not http, https or file)\n");
        }
    }
}

void CIconButton::CancelHover() {
    // Hover exists only for flat buttons, so other buttons never need clearing.
    if (m_fFlat && m_fHover) {
        m_fHover = FALSE;
        update();
    }
}

void CIconButton::mouseMoveEvent(QMouseEvent* event) {
    QPushButton::mouseMoveEvent(event);
    // A drag that started elsewhere does not start hover.
    if ((event->buttons() & Qt::LeftButton) && !m_fHover)
        return;
    if (!m_fFlat)
        return;
    const bool over = rect().contains(event->position().toPoint()) && isVisible();
    // Hover needs the window to be active unless SetTrackAlways was set.
    const bool active = m_fAlwaysTrack || (window() != nullptr && window()->isActiveWindow());
    if (over && active) {
        if (!m_fHover) {
            m_fHover = TRUE;
            update();
        }
    } else {
        CancelHover();
    }
}

void CIconButton::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    if ((QApplication::mouseButtons() & Qt::LeftButton) && !m_fHover)
        return;
    if (m_fFlat && !m_fHover && (m_fAlwaysTrack || (window() != nullptr && window()->isActiveWindow()))) {
        m_fHover = TRUE;
        update();
    }
}

void CIconButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    CancelHover();
}

void CIconButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    CancelHover();
}

void CIconButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    switch (event->type()) {
    case QEvent::ActivationChange:
        if (!isActiveWindow())
            CancelHover();
        break;
    case QEvent::EnabledChange:
        if (!isEnabled())
            CancelHover();
        break;
    // A palette change drops the captured background and resets all six state colours, overwriting
    // any set by SetStateColor.
    case QEvent::PaletteChange:
        m_bmpBackground = QPixmap();
        ResetStateColors(TRUE);
        break;
    default:
        break;
    }
}

int CIconButton::ChosenImage(bool hasSecond) const {
    // Image 0 shows when the button is pressed, or hovered unless it is a check box; otherwise
    // image 1 shows when it exists. A non-check-box with two images therefore rests on image 1 and
    // shows image 0 on hover.
    const bool first = (m_fCheckBox && m_fPressed) || (!m_fCheckBox && (m_fPressed || m_fHover));
    return !first && hasSecond ? 1 : 0;
}

QRect CIconButton::ImageRectFor(bool hasCaption, const QRect& item, QRect& caption, int w, int h) const {
    ImageRectInput in;
    in.align = m_byAlign;
    in.hasCaption = hasCaption;
    in.item = item;
    in.margin = m_ptImageMargin;
    in.pressedShift = m_ptPressedShift;
    in.pressed = m_fPressed;
    in.checkBox = m_fCheckBox;
    // QRect::right is inclusive, so +1 gives the edge one past the last pixel.
    in.clientRight = rect().right() + 1;
    in.imageWidth = w;
    in.imageHeight = h;
    // ComputeImageRect also writes the caption area into caption.
    return ComputeImageRect(in, caption);
}

QRect CIconButton::ImageRect(bool hasCaption, QRect* captionRect) const {
    QRect caption = rect();
    int w = 0;
    int h = 0;
    if (!m_Icons[0].hIcon.isNull()) {
        // Picks the same image as drawing would, so the size matches what paintEvent places.
        const ICONBTN_ICON& icon = m_Icons[ChosenImage(!m_Icons[1].hIcon.isNull())];
        w = static_cast<int>(icon.dwWidth);
        h = static_cast<int>(icon.dwHeight);
    } else if (!m_Bitmaps[0].hBitmap.isNull()) {
        const ICONBTN_BITMAP& bitmap = m_Bitmaps[ChosenImage(!m_Bitmaps[1].hBitmap.isNull())];
        w = static_cast<int>(bitmap.dwWidth);
        h = static_cast<int>(bitmap.dwHeight);
    }
    const QRect image = ImageRectFor(hasCaption, rect(), caption, w, h);
    if (captionRect != nullptr)
        *captionRect = caption;
    return image;
}

void CIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // These flags are set on each paint and read by the Draw helpers and ChosenImage, so they
    // reflect the last paint. A checked check box draws pressed, as does a button whose menu is
    // open.
    m_fPressed = m_fCheckBox ? (isDown() || m_nCheck != 0) : (isDown() || m_fMenuShown);
    m_fFocused = hasFocus();
    m_fDisabled = !isEnabled();

    QRect item = rect();
    if (m_fTransparent) {
        if (!m_bmpBackground.isNull())
            painter.drawPixmap(0, 0, m_bmpBackground);
    } else {
        // DrawBackground may shrink item by one pixel, and the border and focus frame then use the
        // smaller rectangle.
        DrawBackground(painter, item);
    }
    DrawBorder(painter, item);

    const QString caption = text();
    QRect captionRect = rect();
    // Only one kind of image is set at a time; each draw writes the caption area beside its image.
    if (!m_Icons[0].hIcon.isNull())
        DrawIcon(painter, !caption.isEmpty(), rect(), captionRect, m_fPressed, m_fDisabled);
    if (!m_Bitmaps[0].hBitmap.isNull())
        DrawBitmap(painter, !caption.isEmpty(), rect(), captionRect, m_fPressed, m_fDisabled);
    if (!caption.isEmpty())
        DrawCaption(painter, captionRect, m_fPressed, m_fDisabled);

    // Flat buttons show the focus frame only when EnableFlatFocus is on.
    if (m_fFocused && (!m_fFlat || m_fFlatFocus)) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = item.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

int CIconButton::DrawBackground(QPainter& painter, QRect& rect) {
    // A black outer frame marks the focused or default button, and rect is narrowed to inside it.
    if (!m_fFlat && (m_fFocused || m_fDefault)) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    const QColor fill = (m_fHover || m_fPressed) ? m_crColors[0] : m_fFocused ? m_crColors[4] : m_crColors[2];
    painter.fillRect(rect, fill);
    return 0;
}

int CIconButton::DrawBorder(QPainter& painter, const QRect& rect) {
    const QPalette& pal = palette();
    const int l = rect.left();
    const int t = rect.top();
    // r and b lie one past the last pixel, so lines end at r - 1 and b - 1.
    const int r = rect.right() + 1;
    const int b = rect.bottom() + 1;
    auto edge = [&](QColor topLeft, QColor bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(l, t, r - 1, t);
        painter.drawLine(l, t, l, b - 1);
        painter.setPen(bottomRight);
        painter.drawLine(l, b - 1, r - 1, b - 1);
        painter.drawLine(r - 1, t, r - 1, b - 1);
    };
    // Pressed buttons get a single dark frame, or for flat buttons a sunken edge when borders are
    // on. Raised buttons get a two-tone 3D edge. Flat idle buttons get no edge unless hovered with
    // borders on.
    if (m_fPressed) {
        if (!m_fFlat) {
            painter.setPen(pal.color(QPalette::Dark));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        } else if (m_fDrawBorder) {
            edge(pal.color(QPalette::Dark), pal.color(QPalette::Light));
        }
    } else if (!m_fFlat) {
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(l, b - 1, l, t);
        painter.drawLine(l, t, r, t);
        painter.setPen(pal.color(QPalette::Midlight));
        painter.drawLine(l + 1, b - 1, l + 1, t + 1);
        painter.drawLine(l + 1, t + 1, r, t + 1);
        painter.setPen(pal.color(QPalette::Shadow));
        painter.drawLine(l, b - 1, r - 1, b - 1);
        painter.drawLine(r - 1, b - 1, r - 1, t - 1);
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(l + 1, b - 2, r - 2, b - 2);
        painter.drawLine(r - 2, b - 2, r - 2, t);
    } else if (m_fHover && m_fDrawBorder) {
        edge(pal.color(QPalette::Light), pal.color(QPalette::Dark));
    }
    return 0;
}

int CIconButton::DrawIcon(QPainter& painter, bool hasCaption, const QRect& item, QRect& caption, bool,
                          bool disabled) {
    const ICONBTN_ICON& icon = m_Icons[ChosenImage(!m_Icons[1].hIcon.isNull())];
    const QRect at = ImageRectFor(hasCaption, item, caption, static_cast<int>(icon.dwWidth),
                                  static_cast<int>(icon.dwHeight));
    // Disabled icons use the style's disabled look.
    if (disabled)
        painter.drawPixmap(at.topLeft(), DisabledLook(icon.hIcon, this));
    else
        painter.drawImage(at.topLeft(), icon.hIcon);
    return 0;
}

int CIconButton::DrawBitmap(QPainter& painter, bool hasCaption, const QRect& item, QRect& caption, bool,
                            bool disabled) {
    const ICONBTN_BITMAP& bitmap = m_Bitmaps[ChosenImage(!m_Bitmaps[1].hBitmap.isNull())];
    const QRect at = ImageRectFor(hasCaption, item, caption, static_cast<int>(bitmap.dwWidth),
                                  static_cast<int>(bitmap.dwHeight));
    // Transparent areas are first filled white so the disabled look has a solid backing; without
    // m_fGrayDisabledBitmap a disabled bitmap draws as normal.
    if (disabled && m_fGrayDisabledBitmap) {
        QImage onWhite(bitmap.drawn.size(), QImage::Format_ARGB32);
        onWhite.fill(Qt::white);
        {
            QPainter p(&onWhite);
            p.drawImage(0, 0, bitmap.drawn);
        }
        painter.drawPixmap(at.topLeft(), DisabledLook(onWhite, this));
    } else {
        painter.drawImage(at.topLeft(), bitmap.drawn);
    }
    return 0;
}

int CIconButton::DrawCaption(QPainter& painter, const QRect& rect, bool pressed, bool disabled) {
    QRect area = rect;
    // Check boxes keep the caption still when pressed.
    if (pressed && !m_fCheckBox)
        area.translate(m_ptPressedShift);
    if (m_CaptionFont != nullptr)
        painter.setFont(*m_CaptionFont);
    const int flags = Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignVCenter;
    // Disabled text is embossed: a light copy one pixel right and down, then the dark text over
    // it.
    if (disabled) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(area.translated(1, 1), flags, text());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(area, flags, text());
        return 0;
    }
    // The text colour follows the same pairs as the background: 1 for hover or pressed, 5 for
    // focused, 3 otherwise.
    const QColor colour = (m_fHover || m_fPressed) ? m_crColors[1]
                          : m_fFocused             ? m_crColors[5]
                                                   : m_crColors[3];
    painter.setPen(colour);
    painter.drawText(area, flags, text());
    return 0;
}
