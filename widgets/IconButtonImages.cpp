/*
 * Pixel and geometry helpers for the icon button: colours are darkened, greyed or shifted, bitmaps
 * and icons are copied pixel by pixel, and a mask is made from a key colour and applied.
 * ComputeImageRect places the image inside the button. The image helpers return new images and
 * leave their inputs unchanged.
 */
#include "widgets/IconButtonImages.h"

#include <algorithm>

QColor DarkenColor(QColor colour, double factor) {
    if (!(factor > 0.0 && factor <= 1.0))
        return colour;
    // Keeps 1 - factor of each channel: factor 0.25 turns 200 into 150, and alpha stays as it was.
    auto darker = [factor](int c) { return static_cast<int>(c - c * factor); };
    return QColor(darker(colour.red()), darker(colour.green()), darker(colour.blue()), colour.alpha());
}

QColor GreyColor(QColor colour) {
    // Luma weights: (200, 100, 50) gives 59.8 + 58.7 + 5.7, truncated to 124.
    const int g = static_cast<int>(colour.red() * 0.299 + colour.green() * 0.587 + colour.blue() * 0.114);
    return QColor(g, g, g, colour.alpha());
}

namespace {

template <typename F> QImage MapPixels(const QImage& source, F&& change) {
    // Converting to ARGB32 lets each scan line be read as QRgb values.
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = change(row[x]);
    }
    return out;
}

} // namespace

QImage MakeGreyBitmap(const QImage& bitmap, QColor transparent) {
    const QRgb key = transparent.rgb();
    return MapPixels(bitmap, [key](QRgb p) {
        // Alpha is forced to opaque before the compare, so key-coloured pixels match whatever
        // their alpha.
        return (p | 0xFF000000u) == key ? p : GreyColor(QColor::fromRgba(p)).rgba();
    });
}

QImage MakeDarkerBitmap(const QImage& bitmap, QColor transparent) {
    const QRgb key = transparent.rgb();
    return MapPixels(bitmap, [key](QRgb p) {
        return (p | 0xFF000000u) == key ? p : DarkenColor(QColor::fromRgba(p), 0.25).rgba();
    });
}

QImage MakeGreyIcon(const QImage& icon) {
    return MapPixels(icon, [](QRgb p) {
        // Fully transparent pixels, and pure black ones whatever their alpha, keep their value.
        return qAlpha(p) == 0 || (p & 0xFFFFFFu) == 0 ? p : GreyColor(QColor::fromRgba(p)).rgba();
    });
}

QImage MakeDarkerIcon(const QImage& icon) {
    return MapPixels(icon, [](QRgb p) {
        return qAlpha(p) == 0 || (p & 0xFFFFFFu) == 0 ? p : DarkenColor(QColor::fromRgba(p), 0.25).rgba();
    });
}

QImage MakeTransparentMask(const QImage& bitmap, QColor transparent) {
    if (bitmap.isNull())
        return {};
    // RGB32 makes every pixel opaque so that it can match the key's opaque rgb value.
    return bitmap.convertToFormat(QImage::Format_RGB32)
        .createMaskFromColor(transparent.rgb(), Qt::MaskInColor);
}

QImage ApplyTransparentMask(const QImage& bitmap, const QImage& mask) {
    QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
    // A mask of another size is ignored, and the plain ARGB32 copy is returned.
    if (mask.size() != out.size())
        return out;
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Index 1 marks a key-coloured pixel, which becomes fully transparent black.
            if (mask.pixelIndex(x, y) == 1)
                row[x] = 0;
        }
    }
    return out;
}

int ShiftColor(QColor colour, int offset, QColor& out) {
    if (offset < -255 || offset > 255)
        return 5;
    const int channels[3] = {colour.red(), colour.green(), colour.blue()};
    int shift = offset;
    for (int c : channels) {
        if (offset > 0) {
            // The shift shrinks to what the channel nearest the limit allows: (250, 100, 10) with
            // 20 moves every channel by 5, giving (255, 105, 15).
            const int limit = c + offset > 255 ? 255 - c : offset;
            shift = std::min(shift, limit);
        } else {
            const int limit = c + offset < 0 ? -c : offset;
            shift = std::max(shift, limit);
        }
    }
    out = QColor(channels[0] + shift, channels[1] + shift, channels[2] + shift, colour.alpha());
    return 0;
}

QRect ComputeImageRect(const ImageRectInput& in, QRect& captionRect) {
    // Work in Windows-style edges.
    int left = in.item.left();
    int top = in.item.top();
    const int right = in.item.left() + in.item.width();
    const int bottom = in.item.top() + in.item.height();
    const int w = in.imageWidth;
    const int h = in.imageHeight;
    auto centreX = [&] { left = left + (right - left - w) / 2; };
    auto centreY = [&] { top = top + (bottom - top - h) / 2; };
    // With no caption, an item of 0,0,40,30 and a 16 by 16 image, case 0 places the image at (12,
    // 7), and pressed moves it to (13, 8). Alignment 3 and any other value keep the item's
    // top-left corner.
    switch (in.align) {
    case 0:
        if (!in.hasCaption) {
            centreX();
        } else {
            left += in.margin.x();
            captionRect.setLeft(captionRect.left() + w + in.margin.x());
        }
        centreY();
        break;
    case 1:
        centreX();
        if (!in.hasCaption) {
            centreY();
        } else {
            top = in.margin.y();
            captionRect.setTop(captionRect.top() + h);
        }
        break;
    case 2:
        if (!in.hasCaption) {
            centreX();
        } else {
            const int oldWidth = captionRect.width();
            captionRect.setLeft(in.margin.x());
            captionRect.setRight(oldWidth - w - in.margin.x() - 1);
            left = in.clientRight - w - in.margin.x();
            centreY();
        }
        break;
    default:
        break;
    }
    // Check-box buttons keep their place when pressed; other buttons move by pressedShift.
    if (in.pressed && !in.checkBox) {
        left += in.pressedShift.x();
        top += in.pressedShift.y();
    }
    return QRect(left, top, w, h);
}
