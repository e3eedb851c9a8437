/*
 * Turns one SkinEntry into an image. PaintSkin takes the button state from the file name through
 * StateOfName, then switches on the entry's look. Button-like looks get their colors from FaceOf,
 * paint a rounded gradient face with PaintFace and draw the symbol named by the glyph field with
 * DrawGlyph, which falls back to text. Window backgrounds place the picture area from the layout
 * table's rcVideo rectangles. DrawText picks the largest font that fits, and all helpers share one
 * fixed palette.
 */
#include "res/skins/SkinPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstring>
#include <string>

#include "mainwnd/LayoutTable.h"

namespace {

// Besides coloring, kDim and kGlyph act as markers: DrawGlyph compares its color against them to
// tell a disabled or a normal face from the rest.
const QColor kBgTop(0x23, 0x29, 0x31);
const QColor kBgBottom(0x15, 0x19, 0x1e);
const QColor kTitle(0x2b, 0x33, 0x3d);
const QColor kLine(0x3a, 0x44, 0x50);
const QColor kAccent(0x3a, 0x8e, 0xe6);
const QColor kGlyph(0xdf, 0xe6, 0xee);
const QColor kDim(0x5c, 0x64, 0x6e);
const QColor kVideo(0x06, 0x07, 0x09);
const QColor kTurbo(0xf2, 0xa3, 0x3a);
const QColor kRed(0xe5, 0x48, 0x4d);
const QColor kGreen(0x3f, 0xb9, 0x50);

// The size check comes first so s.size() - tail.size() cannot wrap for a tail longer than s; an
// empty tail always matches.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// "BMP/Play_Over.bmp" gives "Play_Over"; only the last '/' and the last '.' count, and a name with
// no dot is kept whole.
std::string Stem(const char* path) {
    std::string s = path;
    const size_t slash = s.rfind('/');
    if (slash != std::string::npos)
        s = s.substr(slash + 1);
    const size_t dot = s.rfind('.');
    return dot == std::string::npos ? s : s.substr(0, dot);
}

// A vertical gradient from top to bottom, a 1-pixel border, the glyph color, and how many pixels
// the glyph moves right and down.
struct Face {
    QColor top, bottom, border, glyph;
    int shift = 0;
};

// Every state but Normal has one face for all looks; only Normal looks at the look, giving Turbo
// keys an amber face. Only Pressed sets a shift, of 1.
Face FaceOf(SkinState state, SkinLook look) {
    switch (state) {
    case SkinState::Hover:
        return {QColor(0x3b, 0x5f, 0x87), QColor(0x2c, 0x48, 0x68), QColor(0x6c, 0xb2, 0xf5), Qt::white, 0};
    case SkinState::Pressed:
        return {QColor(0x17, 0x2a, 0x40), QColor(0x22, 0x3d, 0x5c), kAccent, QColor(0xbf, 0xdb, 0xf7), 1};
    case SkinState::Disabled:
        return {QColor(0x24, 0x29, 0x30), QColor(0x1e, 0x22, 0x28), QColor(0x2f, 0x36, 0x3e), kDim, 0};
    case SkinState::Selected:
        return {QColor(0x2f, 0x7d, 0xd3), QColor(0x22, 0x62, 0xab), QColor(0x7f, 0xbd, 0xf8), Qt::white, 0};
    case SkinState::SelectedHover:
        return {QColor(0x4a, 0x9c, 0xef), QColor(0x30, 0x7b, 0xcc), QColor(0xb0, 0xd8, 0xff), Qt::white, 0};
    case SkinState::Normal:
        break;
    }
    if (look == SkinLook::Turbo)
        return {QColor(0x3a, 0x30, 0x22), QColor(0x2b, 0x24, 0x1a), QColor(0x6a, 0x52, 0x2c), kTurbo, 0};
    return {QColor(0x34, 0x3d, 0x49), QColor(0x26, 0x2d, 0x36), QColor(0x46, 0x52, 0x60), kGlyph, 0};
}

void FillGradient(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// Sizes under 6 pixels are raised to 6, the smallest size DrawText tries.
QFont LabelFont(int pixelSize, bool bold = true) {
    QFont f("DejaVu Sans");
    f.setPixelSize(pixelSize < 6 ? 6 : pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Starts at 62% of the height and shrinks one pixel at a time until the width fits within r's
// width less 2 and the line height within r's height plus 1; a 20-pixel-high rect starts at 12. If
// nothing fits, size 6 is used anyway.
void DrawText(QPainter& p, const QRectF& r, const QString& text, const QColor& color) {
    // The largest size at which the caption fits.
    int size = int(r.height() * 0.62);
    for (; size > 6; --size) {
        QFontMetricsF m(LabelFont(size));
        if (m.horizontalAdvance(text) <= r.width() - 2 && m.height() <= r.height() + 1)
            break;
    }
    p.setFont(LabelFont(size));
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& color) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    p.fillPath(path, color);
}

// s is 36% of the shorter side; the tip lies s from the centre and the base 0.7·s behind it, s to
// each side. For a 20×20 rect a left arrow runs from 7.2 left of centre to 5.04 right of it. Any
// dir but 0, 1 or 2 points down.
void Arrow(QPainter& p, const QRectF& r, int dir, const QColor& c) { // 0 left 1 up 2 right 3 down
    const double s = std::min(r.width(), r.height()) * 0.36;
    const QPointF m = r.center();
    switch (dir) {
    case 0:
        Triangle(p, {m.x() - s, m.y()}, {m.x() + s * 0.7, m.y() - s}, {m.x() + s * 0.7, m.y() + s}, c);
        break;
    case 1:
        Triangle(p, {m.x(), m.y() - s}, {m.x() + s, m.y() + s * 0.7}, {m.x() - s, m.y() + s * 0.7}, c);
        break;
    case 2:
        Triangle(p, {m.x() + s, m.y()}, {m.x() - s * 0.7, m.y() - s}, {m.x() - s * 0.7, m.y() + s}, c);
        break;
    default:
        Triangle(p, {m.x(), m.y() + s}, {m.x() + s, m.y() - s * 0.7}, {m.x() - s, m.y() - s * 0.7}, c);
        break;
    }
}

// Cells fill a centred square of 66% of the shorter side; each is inset half a pixel and 1 pixel
// smaller, leaving 1-pixel gaps. For 30×30 and n of 2, the square is 19.8 wide and each cell 8.9.
// The cell whose row-major index y·n+x equals highlight is accent blue; the default -1 matches
// none.
void Grid(QPainter& p, const QRectF& r, int n, const QColor& c, int highlight = -1) {
    const double side = std::min(r.width(), r.height()) * 0.66;
    const QRectF g(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    const double cell = side / n;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const QRectF cr(g.left() + x * cell + 0.5, g.top() + y * cell + 0.5, cell - 1, cell - 1);
            p.fillRect(cr, (y * n + x) == highlight ? kAccent : c);
        }
}

// Symbols scale with the shorter side s and centre on r. Names match exactly, in branch order;
// "text:" draws the rest as a caption, an unknown non-empty name draws its first three characters,
// and an empty name draws nothing. Antialiasing stays on afterwards.
void DrawGlyph(QPainter& p, const QRectF& r, const std::string& glyph, const QColor& c) {
    p.setRenderHint(QPainter::Antialiasing, true);
    const double s = std::min(r.width(), r.height());
    const QPointF m = r.center();
    // Shared outline pen, 1/11 of s but never under 1 pixel; only branches that set it use it.
    QPen pen(c, std::max(1.0, s / 11.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (glyph.rfind("text:", 0) == 0) {
        DrawText(p, r, QString::fromStdString(glyph.substr(5)), c);
    } else if (glyph == "left" || glyph == "up" || glyph == "right" || glyph == "down") {
        Arrow(p, r, glyph == "left" ? 0 : glyph == "up" ? 1 : glyph == "right" ? 2 : 3, c);
    } else if (glyph == "panelup" || glyph == "paneldown") {
        // Unfold shows a chevron pointing down, fold one pointing up.
        p.setPen(QPen(c, s / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // d sets each chevron's height and the gap between the two, w half its width; the two sit
        // 0.6·d above and below the centre.
        const double d = s * 0.16, w = s * 0.22;
        for (int i = 0; i < 2; ++i) {
            const double y = m.y() + (i ? d : -d) * 0.6;
            if (glyph == "panelup")
                p.drawPolyline(
                    QPolygonF({{m.x() - w, y - d / 2}, {m.x(), y + d / 2}, {m.x() + w, y - d / 2}}));
            else
                p.drawPolyline(
                    QPolygonF({{m.x() - w, y + d / 2}, {m.x(), y - d / 2}, {m.x() + w, y + d / 2}}));
        }
    } else if (glyph == "minimise") {
        p.setPen(pen);
        p.drawLine(QPointF(r.left() + s * 0.25, r.bottom() - s * 0.3),
                   QPointF(r.right() - s * 0.25, r.bottom() - s * 0.3));
    } else if (glyph == "fullscreen") {
        p.setPen(pen);
        p.drawRect(r.adjusted(s * 0.25, s * 0.25, -s * 0.25, -s * 0.25));
    } else if (glyph == "close") {
        p.setPen(pen);
        const double k = s * 0.27;
        p.drawLine(r.topLeft() + QPointF(k, k), r.bottomRight() - QPointF(k, k));
        p.drawLine(QPointF(r.right() - k, r.top() + k), QPointF(r.left() + k, r.bottom() - k));
    } else if (glyph == "power") {
        p.setPen(QPen(c, s / 10.0, Qt::SolidLine, Qt::RoundCap));
        const double rad = s * 0.27;
        // Arc angles are sixteenths of a degree, anticlockwise from 3 o'clock: from 120° a 300°
        // sweep ends at 60°, leaving a gap at the top for the stem.
        p.drawArc(QRectF(m.x() - rad, m.y() - rad + s * 0.04, 2 * rad, 2 * rad), 120 * 16, 300 * 16);
        p.drawLine(QPointF(m.x(), m.y() - rad - s * 0.04), QPointF(m.x(), m.y() + s * 0.02));
    } else if (glyph == "stop") {
        const double k = s * 0.28;
        p.fillRect(QRectF(m.x() - k, m.y() - k, 2 * k, 2 * k), c);
    } else if (glyph == "play") {
        Arrow(p, r, 2, c);
    } else if (glyph == "pause") {
        const double k = s * 0.28;
        p.fillRect(QRectF(m.x() - k, m.y() - k, k * 0.75, 2 * k), c);
        p.fillRect(QRectF(m.x() + k * 0.25, m.y() - k, k * 0.75, 2 * k), c);
    } else if (glyph == "rew" || glyph == "fast") {
        const double k = s * 0.24;
        const int dir = glyph == "rew" ? 0 : 2;
        Arrow(p, QRectF(m.x() - k * 1.6, m.y() - k * 1.4, k * 2.8, k * 2.8), dir, c);
        Arrow(p, QRectF(m.x() - k * 0.4 + 0.5, m.y() - k * 1.4, k * 2.8, k * 2.8), dir, c);
    } else if (glyph == "slow") {
        const double k = s * 0.26;
        p.fillRect(QRectF(m.x() - k * 1.1, m.y() - k, k * 0.45, 2 * k), c);
        Arrow(p, QRectF(m.x() - k * 0.8, m.y() - k * 1.5, k * 3, k * 3), 2, c);
    } else if (glyph == "record" || glyph == "recording") {
        const double k = s * 0.22;
        p.setPen(Qt::NoPen);
        // Red unless the face's glyph color is kDim, so only the disabled form is dim; "recording"
        // adds a ring 1.6 times the dot's radius.
        p.setBrush(c == kDim ? kDim : kRed);
        p.drawEllipse(m, k, k);
        if (glyph == "recording") {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(c == kDim ? kDim : kRed, s / 14.0));
            p.drawEllipse(m, k * 1.6, k * 1.6);
        }
    } else if (glyph == "cut4" || glyph == "cut9" || glyph == "cut16" || glyph == "cut8") {
        // cut4 gives 2×2, cut9 3×3, and both cut16 and cut8 give 4×4.
        Grid(p, r, glyph == "cut4" ? 2 : glyph == "cut9" ? 3 : 4, c);
    } else if (glyph == "full" || glyph.rfind("q_", 0) == 0) {
        // full is one cell. q_lt lights cell 0, q_rt 1, q_lb 2, and any other q_ name but q_cn
        // cell 3, bottom right; q_cn marks a square over the centre.
        if (glyph == "full")
            Grid(p, r, 1, c);
        else if (glyph == "q_cn") {
            Grid(p, r, 2, c);
            const double k = s * 0.17;
            p.fillRect(QRectF(m.x() - k, m.y() - k, 2 * k, 2 * k), kAccent);
        } else {
            Grid(p, r, 2, c, glyph == "q_lt" ? 0 : glyph == "q_rt" ? 1 : glyph == "q_lb" ? 2 : 3);
        }
    } else if (glyph == "search") {
        p.setPen(pen);
        const double k = s * 0.2;
        p.drawEllipse(QPointF(m.x() - k * 0.35, m.y() - k * 0.35), k, k);
        p.drawLine(QPointF(m.x() + k * 0.4, m.y() + k * 0.4), QPointF(m.x() + k * 1.4, m.y() + k * 1.4));
    } else if (glyph == "plus" || glyph == "minus") {
        p.setPen(QPen(c, s / 7.0, Qt::SolidLine, Qt::RoundCap));
        const double k = s * 0.26;
        p.drawLine(QPointF(m.x() - k, m.y()), QPointF(m.x() + k, m.y()));
        if (glyph == "plus")
            p.drawLine(QPointF(m.x(), m.y() - k), QPointF(m.x(), m.y() + k));
    } else if (glyph == "enter") {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(m, s * 0.22, s * 0.22);
    } else if (glyph == "lock") {
        p.setPen(pen);
        const double k = s * 0.2;
        p.drawArc(QRectF(m.x() - k * 0.8, m.y() - k * 1.8, k * 1.6, k * 2.0), 0, 180 * 16);
        p.fillRect(QRectF(m.x() - k * 1.2, m.y() - k * 0.6, k * 2.4, k * 1.9), c);
    } else if (glyph == "turbo") {
        QPainterPath bolt;
        bolt.moveTo(m.x() + s * 0.08, r.top() + s * 0.12);
        bolt.lineTo(m.x() - s * 0.2, m.y() + s * 0.05);
        bolt.lineTo(m.x(), m.y() + s * 0.05);
        bolt.lineTo(m.x() - s * 0.08, r.bottom() - s * 0.12);
        bolt.lineTo(m.x() + s * 0.2, m.y() - s * 0.05);
        bolt.lineTo(m.x(), m.y() - s * 0.05);
        bolt.closeSubpath();
        // Amber when given the normal face color kGlyph; other faces keep c.
        p.fillPath(bolt, c == kGlyph ? kTurbo : c);
    } else if (glyph == "link" || glyph == "unlink") {
        // link is green unless dim. Its rounded halves overlap by 0.6·k; unlink moves each k/2
        // outward, leaving a 0.4·k gap.
        p.setPen(QPen(glyph == "link" ? (c == kDim ? kDim : kGreen) : c, s / 10.0));
        const double k = s * 0.16;
        const double gap = glyph == "link" ? 0.0 : k * 0.5;
        p.drawRoundedRect(QRectF(m.x() - k * 2.3 - gap, m.y() - k, k * 2.6, k * 2), k, k);
        p.drawRoundedRect(QRectF(m.x() - k * 0.3 + gap, m.y() - k, k * 2.6, k * 2), k, k);
    } else if (glyph == "camera") {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const double k = s * 0.2;
        p.drawRoundedRect(QRectF(m.x() - k * 1.6, m.y() - k, k * 3.2, k * 2.2), k * 0.4, k * 0.4);
        p.fillRect(QRectF(m.x() - k * 0.6, m.y() - k * 1.4, k * 1.2, k * 0.5), c);
        p.setBrush(QColor(0x1a, 0x1f, 0x25));
        p.drawEllipse(QPointF(m.x(), m.y() + k * 0.1), k * 0.65, k * 0.65);
    } else if (glyph == "gear") {
        p.setPen(QPen(c, s / 8.0, Qt::SolidLine, Qt::RoundCap));
        const double k = s * 0.26;
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(m.x() + std::cos(a) * k * 0.7, m.y() + std::sin(a) * k * 0.7),
                       QPointF(m.x() + std::cos(a) * k * 1.2, m.y() + std::sin(a) * k * 1.2));
        }
        p.setPen(QPen(c, s / 10.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(m, k * 0.6, k * 0.6);
    } else if (glyph == "adjust" || glyph == "contrast") {
        p.setPen(QPen(c, s / 12.0));
        const double k = s * 0.28;
        p.drawEllipse(m, k, k);
        QPainterPath half;
        half.moveTo(m);
        // Path angles are in degrees: from 90° (top), sweeping 180° anticlockwise fills the left
        // half of the disc.
        half.arcTo(QRectF(m.x() - k, m.y() - k, 2 * k, 2 * k), 90, 180);
        half.closeSubpath();
        p.fillPath(half, c);
    } else if (glyph == "sun") {
        // Sun, the alarm bell and the hue wheel ignore c, so they keep their colors on every face.
        p.setPen(QPen(kTurbo, s / 12.0, Qt::SolidLine, Qt::RoundCap));
        const double k = s * 0.18;
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(m.x() + std::cos(a) * k * 1.5, m.y() + std::sin(a) * k * 1.5),
                       QPointF(m.x() + std::cos(a) * k * 2.1, m.y() + std::sin(a) * k * 2.1));
        }
        p.setBrush(kTurbo);
        p.drawEllipse(m, k, k);
    } else if (glyph == "hue") {
        QConicalGradient g(m, 0);
        g.setColorAt(0, Qt::red);
        g.setColorAt(0.33, Qt::green);
        g.setColorAt(0.66, Qt::blue);
        g.setColorAt(1, Qt::red);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(m, s * 0.32, s * 0.32);
    } else if (glyph == "user") {
        p.setPen(Qt::NoPen);
        // Green on the normal face, else the face's glyph color; the chord from 0 to 180
        // (sixteenths of a degree) forms the shoulders.
        p.setBrush(c == kGlyph ? kGreen : c);
        const double k = s * 0.2;
        p.drawEllipse(QPointF(m.x(), m.y() - k * 0.9), k * 0.8, k * 0.8);
        p.drawChord(QRectF(m.x() - k * 1.5, m.y() + k * 0.2, k * 3, k * 3), 0, 180 * 16);
    } else if (glyph == "alarm") {
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        const double k = s * 0.3;
        QPainterPath bell;
        bell.moveTo(m.x() - k, m.y() + k * 0.7);
        bell.cubicTo(m.x() - k, m.y() - k * 1.4, m.x() + k, m.y() - k * 1.4, m.x() + k, m.y() + k * 0.7);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawEllipse(QPointF(m.x(), m.y() + k * 0.95), k * 0.28, k * 0.28);
    } else if (glyph == "flip_h" || glyph == "flip_v") {
        const bool h = glyph == "flip_h";
        const double k = s * 0.3;
        if (h) {
            Arrow(p, QRectF(m.x() - k * 1.3, m.y() - k, k * 1.6, k * 2), 0, c);
            Arrow(p, QRectF(m.x() - k * 0.3, m.y() - k, k * 1.6, k * 2), 2, c);
        } else {
            Arrow(p, QRectF(m.x() - k, m.y() - k * 1.3, k * 2, k * 1.6), 1, c);
            Arrow(p, QRectF(m.x() - k, m.y() - k * 0.3, k * 2, k * 1.6), 3, c);
        }
    } else if (glyph == "book") {
        p.setPen(pen);
        const double k = s * 0.24;
        p.drawRect(QRectF(m.x() - k, m.y() - k * 1.2, k * 2, k * 2.4));
        p.drawLine(QPointF(m.x() - k * 0.4, m.y() - k * 0.5), QPointF(m.x() + k * 0.6, m.y() - k * 0.5));
        p.drawLine(QPointF(m.x() - k * 0.4, m.y() + k * 0.1), QPointF(m.x() + k * 0.6, m.y() + k * 0.1));
    } else if (glyph == "copy") {
        p.setPen(pen);
        const double k = s * 0.2;
        p.drawRect(QRectF(m.x() - k * 1.3, m.y() - k * 1.3, k * 1.8, k * 2.2));
        p.drawRect(QRectF(m.x() - k * 0.5, m.y() - k * 0.7, k * 1.8, k * 2.2));
    } else if (glyph == "upload") {
        p.setPen(pen);
        const double k = s * 0.24;
        Arrow(p, QRectF(m.x() - k, m.y() - k * 1.5, k * 2, k * 1.8), 1, c);
        p.drawLine(QPointF(m.x() - k, m.y() + k * 1.1), QPointF(m.x() + k, m.y() + k * 1.1));
    } else if (glyph == "key") {
        p.setPen(pen);
        const double k = s * 0.18;
        p.drawEllipse(QPointF(m.x() - k, m.y()), k * 0.8, k * 0.8);
        p.drawLine(QPointF(m.x() - k * 0.2, m.y()), QPointF(m.x() + k * 1.6, m.y()));
        p.drawLine(QPointF(m.x() + k * 1.2, m.y()), QPointF(m.x() + k * 1.2, m.y() + k * 0.7));
    } else if (!glyph.empty()) {
        DrawText(p, r, QString::fromStdString(glyph).left(3), c);
    }
}

// The half-pixel inset puts the 1-pixel border on pixel centres, keeping it sharp and inside the
// image.
void PaintFace(QPainter& p, const QRectF& r, const Face& f, double radius) {
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, f.top);
    g.setColorAt(1, f.bottom);
    p.setPen(QPen(f.border, 1));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// The union of the picture rectangles of the rows that use a skin.
QRect VideoUnion(const std::string& skin) {
    // Names other than N_VGA, N_QVGA and P_VGA all map to slot 3. Only the listed rows are
    // checked, against the slot SkinSlot gives each. With no match the result stays a null QRect,
    // since uniting with a null rect yields the other rect.
    const unsigned slot = skin == "N_VGA" ? 0 : skin == "N_QVGA" ? 1 : skin == "P_VGA" ? 2 : 3;
    QRect u;
    for (unsigned row : {0u, 1u, 2u, 3u, 6u, 7u, 8u, 9u, 12u, 13u})
        if (SkinSlot(row) == slot)
            u = u.united(g_LayoutGeometry[row].rcVideo.ToWinRect().ToQRect());
    return u;
}

void PaintBackground(QPainter& p, const SkinEntry& e, bool panel) {
    // The glyph field carries the skin prefix here; its slot also picks the layout row whose
    // window bottom places the fold line. Layers go back to front: gradient, title strip, framed
    // picture, optional key panel, outer border.
    const std::string skin = e.glyph;
    const unsigned slot = skin == "N_VGA" ? 0 : skin == "N_QVGA" ? 1 : skin == "P_VGA" ? 2 : 3;
    const LayoutGeometry_Struct& row = g_LayoutGeometry[slot];
    const QRect all(0, 0, e.width, e.height);
    FillGradient(p, all, kBgTop, kBgBottom);
    // Title strip.
    FillGradient(p, QRect(0, 0, e.width, 28), kTitle, QColor(0x22, 0x28, 0x30));
    p.fillRect(QRect(0, 28, e.width, 1), kLine);
    p.setFont(LabelFont(11));
    p.setPen(QColor(0x9d, 0xb4, 0xcc));
    p.drawText(QRect(14, 0, 200, 28), Qt::AlignVCenter | Qt::AlignLeft, "QUENNET");
    // Picture area with a thin frame.
    const QRect video = VideoUnion(skin);
    // The 3-pixel margin is filled first and then mostly covered by the picture, leaving only a
    // dark ring.
    p.fillRect(video.adjusted(-3, -3, 3, 3), QColor(0x0d, 0x10, 0x13));
    p.fillRect(video, kVideo);
    const int bottom = row.rcWindow.bottom;
    // Folded, a line one pixel above the layout's window bottom marks where the window ends.
    if (!panel)
        p.fillRect(QRect(0, bottom - 1, e.width, 1), kLine);
    if (panel) {
        // The key panel area below the folded window.
        // The key panel: from under the picture to the window's foot.
        const int top = video.bottom() + 5;
        const QRect area(6, top, e.width - 12, e.height - top - 6);
        // Antialiasing is on only for the rounded panel; restoring the earlier hints keeps the
        // outer border drawn as before.
        QPainter::RenderHints hints = p.renderHints();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(kLine, 1));
        p.setBrush(QColor(0x1b, 0x20, 0x26));
        p.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setRenderHints(hints);
    }
    // Outer border.
    p.setPen(QPen(QColor(0x44, 0x4f, 0x5c), 1));
    p.setBrush(Qt::NoBrush);
    // Shrinking by one keeps the border on the last column and row rather than past the image
    // edge.
    p.drawRect(all.adjusted(0, 0, -1, -1));
}

} // namespace

// Works on the lower-cased stem: "BMP/Play_Over.bmp" gives "play_over", so Hover. channel_ names
// follow their own rules first, and a disabled ending (_n, _n_vga, _n_qvga) wins over hover and
// pressed endings.
SkinState StateOfName(const char* path) {
    const std::string stem = Stem(path);
    std::string low = stem;
    for (auto& ch : low)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (low.find("channel_") == 0) {
        // _enable anywhere marks the selected channel, hover-selected if the name also ends in
        // _over; without it _down means pressed and _over hover.
        const bool enable = low.find("_enable") != std::string::npos;
        const bool over = EndsWith(low, "_over");
        if (enable)
            return over ? SkinState::SelectedHover : SkinState::Selected;
        if (EndsWith(low, "_down"))
            return SkinState::Pressed;
        return over ? SkinState::Hover : SkinState::Normal;
    }
    if (EndsWith(low, "_n") || EndsWith(low, "_n_vga") || EndsWith(low, "_n_qvga"))
        return SkinState::Disabled;
    if (EndsWith(low, "_over") || EndsWith(low, "_a"))
        return SkinState::Hover;
    if (EndsWith(low, "_down"))
        return SkinState::Pressed;
    // Two-state keys: the "on" image is drawn selected.
    if (low == "tubro" || low == "ptz_on" || low == "alarm_enable" || low == "ptz_preset")
        return SkinState::Selected;
    return SkinState::Normal;
}

// The format has no alpha, so the image is first filled with the dark background, which shows in
// the corners rounded faces and round buttons leave.
QImage PaintSkin(const SkinEntry& e) {
    QImage image(e.width, e.height, QImage::Format_RGB888);
    image.fill(kBgBottom);
    QPainter p(&image);
    const QRectF r(0, 0, e.width, e.height);
    const SkinState state = StateOfName(e.path);
    std::string glyph = e.glyph;
    switch (e.look) {
    case SkinLook::Background:
    case SkinLook::BackgroundPanel:
        PaintBackground(p, e, e.look == SkinLook::BackgroundPanel);
        break;
    case SkinLook::StatusBar:
        FillGradient(p, r, QColor(0xe4, 0xe9, 0xef), QColor(0xc9, 0xd1, 0xda));
        p.fillRect(QRectF(0, 0, e.width, 1), QColor(0x8f, 0x9a, 0xa6));
        p.fillRect(QRectF(0, e.height - 1, e.width, 1), QColor(0x8f, 0x9a, 0xa6));
        break;
    case SkinLook::Button:
    case SkinLook::Turbo:
    case SkinLook::Tool:
    case SkinLook::Channel: {
        const Face f = FaceOf(state, e.look);
        // Corner radius is a fifth of the shorter side, 6 for a 40×30 key.
        PaintFace(p, r, f, std::min(e.width, e.height) / 5.0);
        // Adding shift to all four edges moves the glyph rect without resizing it: pressed faces
        // sit one pixel lower and further right.
        DrawGlyph(p, r.adjusted(1 + f.shift, 1 + f.shift, -1 + f.shift, -1 + f.shift), glyph, f.glyph);
        break;
    }
    case SkinLook::Round: {
        const Face f = FaceOf(state, e.look);
        p.setRenderHint(QPainter::Antialiasing, true);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, f.top);
        g.setColorAt(1, f.bottom);
        p.setPen(QPen(f.border, 1.2));
        p.setBrush(g);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        // Power is red on the normal face and lighter red on hover, pressed or selected ones;
        // disabled and other glyphs use the face color.
        const QColor gc = glyph == "power" && state != SkinState::Disabled
                              ? (state == SkinState::Normal ? kRed : QColor(0xff, 0x7a, 0x7e))
                              : f.glyph;
        DrawGlyph(p, r.adjusted(2 + f.shift, 2 + f.shift, -2 + f.shift, -2 + f.shift), glyph, gc);
        break;
    }
    case SkinLook::Title: {
        const bool hover = state == SkinState::Hover;
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillRect(r, kTitle);
        p.setPen(Qt::NoPen);
        // Only Hover changes the look: close turns red, others accent blue.
        p.setBrush(hover ? (glyph == "close" ? kRed : kAccent) : QColor(0x3b, 0x45, 0x52));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        DrawGlyph(p, r, glyph, hover ? Qt::white : kGlyph);
        break;
    }
    case SkinLook::Arrow: {
        p.fillRect(r, QColor(0x1d, 0x23, 0x2a));
        const bool down = state == SkinState::Pressed;
        // Widening by 2 each side grows the triangle when width is the shorter side; any glyph but
        // left points right, and only pressed is blue.
        Arrow(p, r.adjusted(-2, 0, 2, 0), glyph == "left" ? 0 : 2, down ? kAccent : kGlyph);
        break;
    }
    case SkinLook::Icon:
        // Icons at most 13 pixels wide get a light ground and dark glyph, wider ones the reverse.
        p.fillRect(r, e.width <= 13 ? QColor(0xd2, 0xd9, 0xe1) : QColor(0x1f, 0x25, 0x2c));
        DrawGlyph(p, r, glyph, e.width <= 13 ? QColor(0x2c, 0x34, 0x3e) : kGlyph);
        break;
    case SkinLook::Frame: {
        const std::string name = glyph;
        // Pieces whose glyph contains "top", "Title" or "TilteBar", case-sensitively, get the
        // title gradient; spacer is then filled flat.
        const bool title = name.find("top") != std::string::npos || name.find("Title") != std::string::npos ||
                           name.find("TilteBar") != std::string::npos;
        FillGradient(p, r, title ? kTitle : QColor(0x1e, 0x23, 0x2a),
                     title ? QColor(0x24, 0x2b, 0x34) : kBgBottom);
        if (name == "spacer")
            image.fill(QColor(0x1b, 0x20, 0x26));
        break;
    }
    case SkinLook::Panel:
        FillGradient(p, r, QColor(0x24, 0x2a, 0x32), QColor(0x17, 0x1b, 0x20));
        p.setPen(QPen(kLine, 1));
        p.drawRect(QRectF(0.5, 0.5, e.width - 1, e.height - 1));
        break;
    case SkinLook::Digit:
        p.fillRect(r, kTitle);
        DrawText(p, r, QString::fromStdString(glyph), QColor(0x9d, 0xc8, 0xf2));
        break;
    case SkinLook::Progress:
        p.fillRect(r, QColor(0x9d, 0xd8, 0xf4));
        p.fillRect(r.adjusted(2, 2, -2, -2), kAccent);
        break;
    case SkinLook::Logo: {
        p.fillRect(r, kTitle);
        p.setRenderHint(QPainter::Antialiasing, true);
        const double s = std::min(e.width, e.height);
        p.setPen(QPen(kAccent, s / 8.0));
        p.setBrush(Qt::NoBrush);
        const QPointF m = r.center();
        p.drawEllipse(m, s * 0.3, s * 0.3);
        p.drawLine(QPointF(m.x() + s * 0.1, m.y() + s * 0.1), QPointF(m.x() + s * 0.38, m.y() + s * 0.38));
        break;
    }
    case SkinLook::Wide: {
        const Face f = FaceOf(state, e.look);
        PaintFace(p, r, f, 5);
        // substr(5) drops the "text:" prefix captions carry; text is inset 4 pixels at the sides,
        // 3 at top and bottom.
        DrawText(p, r.adjusted(4, 3, -4, -3), QString::fromStdString(glyph.substr(5)), f.glyph);
        break;
    }
    }
    p.end();
    return image;
}
