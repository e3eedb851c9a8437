/*
 * Each state setter stores its value and repaints only the area it affects. Paint draws the
 * caption (when on) and then the message, through virtual area and paint hooks. The base class
 * derives both areas from the frame window's rectangle and the caption height. While GetWindow
 * returns null, both areas come from an empty rect and repaints are dropped. CSheetPageFrameWnd is
 * that window: it caches a pixmap of the caption icon, keeps one extra pixel between caption and
 * message, and paints a gradient caption with elided title text.
 */
#include "settings/sheet/CSheetPageFrame.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPalette>

CSheetPageFrame::~CSheetPageFrame() = default;

void CSheetPageFrame::InvalidateArea(const QRect& area) {
    if (QWidget* w = GetWindow())
        w->update(area);
}

void CSheetPageFrame::ShowCaption(BOOL on) {
    m_fCaptionOn = on;
    InvalidateArea(GetCaptionArea());
}

void CSheetPageFrame::SetCaptionHeight(int height) {
    m_iCaptionHeight = height;
    InvalidateArea(GetCaptionArea());
}

void CSheetPageFrame::SetCaption(const std::string& text, const QIcon& icon) {
    m_strCaptionText = text;
    m_hIcon = icon;
    InvalidateArea(GetCaptionArea());
}

void CSheetPageFrame::SetMessageText(const std::string& text) {
    m_strMessage = text;
    InvalidateArea(GetMessageArea());
}

void CSheetPageFrame::SetMessageFormat(UINT format) {
    m_uMessageFormat = format;
    InvalidateArea(GetMessageArea());
}

void CSheetPageFrame::Paint(QPainter& painter) {
    if (m_fCaptionOn)
        PaintCaption(painter, GetCaptionArea(), m_strCaptionText, m_hIcon);
    PaintMessage(painter, GetMessageArea(), m_strMessage, m_uMessageFormat);
}

QRect CSheetPageFrame::GetCaptionArea() {
    QWidget* w = GetWindow();
    QRect r = w ? w->rect() : QRect();
    // With the caption off, the caption area has zero height, so PaintCaption receives an empty
    // rect.
    r.setHeight(m_fCaptionOn ? m_iCaptionHeight : 0);
    return r;
}

QRect CSheetPageFrame::GetMessageArea() {
    QWidget* w = GetWindow();
    QRect r = w ? w->rect() : QRect();
    // The message area starts below the caption only while the caption shows; a 20-pixel caption
    // on a 400-tall window leaves rows 20 to 399.
    if (m_fCaptionOn)
        r.setTop(r.top() + m_iCaptionHeight);
    return r;
}

void CSheetPageFrame::PaintMessage(QPainter& painter, QRect area, const std::string& text, UINT format) {
    // An empty message draws nothing, and the sheet sets an empty message while a page is shown.
    if (text.empty())
        return;
    painter.save();
    painter.setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    int flags = 0;
    // Maps the DrawText-style flags onto Qt alignment; the default 0x825 gives centred single-line
    // text, and DT_NOPREFIX_ is not checked here.
    flags |= (format & DT_CENTER_) ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= (format & DT_VCENTER_) ? Qt::AlignVCenter : Qt::AlignTop;
    if (!(format & DT_SINGLELINE_))
        flags |= Qt::TextWordWrap;
    painter.drawText(area, flags, QString::fromStdString(text));
    painter.restore();
}

// The base frame draws no caption; the window class supplies one.
void CSheetPageFrame::PaintCaption(QPainter&, QRect, const std::string&, const QIcon&) {}

CSheetPageFrameWnd::CSheetPageFrameWnd() = default;

CSheetPageFrameWnd::~CSheetPageFrameWnd() = default;

BOOL CSheetPageFrameWnd::Create(QWidget* parent, const QRect& rect, UINT) {
    setParent(parent);
    setObjectName("Page Frame");
    setAutoFillBackground(true);
    setGeometry(rect);
    m_fCreated = true;
    show();
    return TRUE;
}

void CSheetPageFrameWnd::SetCaption(const std::string& text, const QIcon& icon) {
    // The cached pixmap is cleared first, so a null icon leaves none behind; otherwise it takes
    // the first size the icon lists, or 16x16 when it lists none.
    m_ilCaptionIcon = QPixmap();
    if (!icon.isNull()) {
        const QList<QSize> sizes = icon.availableSizes();
        const QSize size = sizes.isEmpty() ? QSize(16, 16) : sizes.front();
        m_ilCaptionIcon = icon.pixmap(size);
    }
    // The base call stores the text and icon and repaints the caption area.
    CSheetPageFrame::SetCaption(text, icon);
}

QRect CSheetPageFrameWnd::GetMessageArea() {
    QRect r = rect();
    if (m_fCaptionOn)
        r.setTop(r.top() + m_iCaptionHeight + 1);
    return r;
}

QRect CSheetPageFrameWnd::GetCaptionArea() {
    return CSheetPageFrame::GetCaptionArea();
}

void CSheetPageFrameWnd::PaintCaption(QPainter& painter, QRect area, const std::string& text,
                                      const QIcon& icon) {
    if (area.isEmpty())
        return;
    // A gradient from the inactive caption colour to the frame's background,
    // one vertical line a pixel, computed per channel and truncated.
    const QColor start(122, 150, 223); // the inactive caption colour
    const QColor end = palette().color(QPalette::Window);
    const int left = area.left();
    // right is one past area.right(), so the loop includes x = right and f reaches 1.0 there: for
    // an area 0..99, span is 100, and f runs 0, 0.01, up to 1.0 at x = 100.
    const int right = area.right() + 1;
    const int span = right - left;
    for (int x = left; x <= right; ++x) {
        const double f = span > 0 ? double(x - left) / double(span) : 0.0;
        // Each channel is interpolated and truncated: with an end red of 240, the column at f =
        // 0.5 gets 122 + 118 * 0.5 = 181.
        const QColor c(int(start.red() + (end.red() - start.red()) * f),
                       int(start.green() + (end.green() - start.green()) * f),
                       int(start.blue() + (end.blue() - start.blue()) * f));
        painter.setPen(c);
        painter.drawLine(x, area.top(), x, area.bottom());
    }
    // The icon is drawn only when one was passed and its pixmap was cached, at x 3, centred
    // vertically; the text then starts past it.
    if (!icon.isNull() && !m_ilCaptionIcon.isNull()) {
        // QRect's centre is (top + bottom) / 2, so a 24-tall area from 0 gives 11, and a 16-pixel
        // icon sits at y 3.
        const int y = area.center().y() - m_ilCaptionIcon.height() / 2;
        painter.drawPixmap(3, y, m_ilCaptionIcon);
        area.setLeft(area.left() + m_ilCaptionIcon.width() + 3);
    }
    // Two pixels of padding before the text, whether or not an icon was drawn.
    area.setLeft(area.left() + 2);
    painter.save();
    painter.setPen(Qt::white); // the caption text colour
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    painter.setFont(font);
    // The title is elided on the right to the remaining width, so a long name ends in an ellipsis
    // instead of running past the bar.
    const QString elided =
        painter.fontMetrics().elidedText(QString::fromStdString(text), Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
    painter.restore();
}

void CSheetPageFrameWnd::paintEvent(QPaintEvent*) {
    // Painting goes through the shared Paint, so the virtual area and paint hooks decide what is
    // drawn.
    QPainter painter(this);
    Paint(painter);
}
