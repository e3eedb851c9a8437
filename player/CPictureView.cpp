/*
 * Holds either a picture or a text, never both: setting one clears the other and asks for a
 * repaint. paintEvent fills the area black, then draws the picture scaled to fit and centred, or
 * the text word-wrapped inside a 12-pixel margin.
 */
#include "player/CPictureView.h"

#include <QPainter>

CPictureView::CPictureView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 240);
}

void CPictureView::SetPicture(const QImage& image) {
    m_image = image;
    m_text.clear();
    update();
}

void CPictureView::SetText(const QString& text) {
    m_image = QImage();
    m_text = text;
    update();
}

void CPictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_image.isNull()) {
        // Example: a 640x480 picture in an 800x400 view scales to 533x400, so the target starts at
        // x = (800 - 533) / 2 = 133, y = 0.
        QSize size = m_image.size().scaled(this->size(), Qt::KeepAspectRatio);
        QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    } else if (!m_text.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, m_text);
    }
}
