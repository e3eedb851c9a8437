// Painting of the main window: skin backgrounds, the status line with its
// texts and indicators, the clock field, the bevelled frame around the
// picture, and the newest picture itself.
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cstdio>

#include "core/config/TextHelpers.h"
#include "core/net/DeviceAddress.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "core/session/SessionGlobals.h"
#include "mainwnd/CLumarcDlg.h"
#include "mainwnd/LayoutGeometry.h"

namespace {

const QColor kYellow(255, 255, 0);
const QColor kCyan(0, 255, 255);
const QColor kRed(255, 0, 0);

QFont StatusFont() {
    // The offsets of the texts are measured for Arial; Liberation Sans has its
    // metrics where Arial itself is not installed.
    QFont f("Arial");
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(12);
    f.setWeight(QFont::Normal);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// Text drawn from its top-left corner, as the status line places it, and cut
// at the right edge of its field so that it never runs into what follows.
void TextAt(QPainter& p, int x, int y, const std::string& text, int right) {
    if (right <= x)
        return;
    const QRect field(x, y, right - x, 20);
    p.save();
    p.setClipRect(field);
    p.drawText(field, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(text));
    p.restore();
}

// "IP:a.b.c.d" of a dotted numeric address; nothing for a host name.
std::string AddressText(const std::string& server) {
    if (server.empty() || !netaddr::IsDotted(server))
        return {};
    BYTE b[4] = {};
    if (!SplitStringToBytes(server, b, sizeof b, "."))
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "IP:%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    return text;
}

} // namespace

void CLumarcDlg::OnPaint() {
    QPainter p(this);
    const LayoutGeometry_Struct& row = LayoutRow(LayoutIndex());
    const WinRect video = row.rcVideo.ToWinRect();
    // A repaint that lies within the picture (the one asked for with every
    // new picture) draws the picture alone: it covers all of it.
    const QRect picture = m_VideoDrawer.Render().NewestRect(QPoint(video.left, video.top));
    const bool pictureOnly = !picture.isEmpty() && picture.contains(m_rcPaint);
    if (!m_fFullScreen.load() && !pictureOnly) {
        const unsigned slot = SkinSlot(LayoutIndex());
        if (m_fPanelOpen) {
            if (!m_hBgExBitmap[slot].isNull())
                p.drawImage(row.rcWindowPanel.ToWinRect().ToQRect(), m_hBgExBitmap[slot]);
        } else if (!m_hBgBitmap[slot].isNull()) {
            p.drawImage(row.rcBackground.ToWinRect().ToQRect(), m_hBgBitmap[slot]);
        }
        const WinRect status = row.rcStatus.ToWinRect();
        const WinRect ind = row.rcIndicator.ToWinRect();
        if (!m_hStatusBarBitmap[slot].isNull())
            p.drawImage(status.ToQRect(), m_hStatusBarBitmap[slot]);

        p.setFont(StatusFont());
        p.setPen(Qt::black);
        std::string text, header, alarm;
        {
            std::lock_guard<std::mutex> lock(m_statusLock);
            text = m_strStatus;
            header = m_strHeaderText;
            alarm = m_strAlarmChannel;
        }
        App_Struct* app = g_lpApp;
        // Each text ends where the next one (or an indicator) begins.
        const int headerX = status.left + 160;
        const int indicatorsX = alarm.empty() ? ind.left : ind.left - 34;
        TextAt(p, status.left + 5, status.top + 2, text, header.empty() ? indicatorsX : headerX - 4);
        if (!header.empty())
            TextAt(p, headerX, status.top + 2, header, indicatorsX);
        if (!alarm.empty()) {
            if (!m_hAlarmIconBitmap.isNull())
                p.drawImage(QRect(ind.left - 34, ind.top, ind.Width(), ind.Height()), m_hAlarmIconBitmap);
            p.setPen(kRed);
            TextAt(p, ind.right - 30, ind.top + 2, alarm, ind.right + 4);
            p.setPen(Qt::black);
        }
        if (text.rfind("FR", 0) == 0) {
            if (!m_hOnlineIconBitmap.isNull())
                p.drawImage(ind.ToQRect(), m_hOnlineIconBitmap);
            const int channel = app ? app->m_RTPH_Struct.PublishedFrame().bChannel : 0;
            TextAt(p, ind.right + 4, ind.top + 2, std::to_string(channel), std::max(status.right, ind.right + 24));
        }

        // Clock field: the device title or clock, or the device address while
        // the mouse is over the field.
        if (app) {
            const bool showClock = app->b_ShowClockText.load() == 1;
            const std::string address = AddressText(GetServerTarget().serverName);
            std::string clock;
            QColor colour = kCyan;
            if (IsModelK87RFamily(app->str_ProductID.Get())) {
                const std::string title = app->str_DeviceTitle.Get();
                if (!title.empty() && showClock) {
                    clock = title;
                    colour = kYellow;
                }
            } else if (showClock) {
                SYSTEMTIME t;
                {
                    std::lock_guard<std::mutex> lock(app->m_DeviceTimeLock);
                    t = app->st_DeviceTime;
                }
                char buffer[40];
                std::snprintf(buffer, sizeof buffer, "%.4d/%.2d/%.2d %.2d:%.2d:%.2d", t.wYear, t.wMonth,
                              t.wDay, t.wHour, t.wMinute, t.wSecond);
                clock = buffer;
                colour = kYellow;
            }
            if (clock.empty())
                clock = address;
            if (!clock.empty()) {
                p.setPen(colour);
                const QRect field = ClockField();
                TextAt(p, field.left(), field.top(), clock, field.right() + 1);
            }
        }

        // Bevelled frame around the picture (each line up to, not including,
        // its second point).
        const int VL = video.left, VT = video.top, VR = video.right, VB = video.bottom;
        auto line = [&p](QColor c, int x1, int y1, int x2, int y2) {
            p.setPen(c);
            if (x1 == x2)
                p.drawLine(x1, y1, x2, y2 > y1 ? y2 - 1 : y2 + 1);
            else
                p.drawLine(x1, y1, x2 > x1 ? x2 - 1 : x2 + 1, y2);
        };
        line(Qt::black, VL - 2, VT - 2, VR + 2, VT - 2);
        line(Qt::black, VL - 2, VT - 2, VL - 2, VB + 2);
        line(Qt::darkGray, VL - 1, VT - 1, VR + 1, VT - 1);
        line(Qt::darkGray, VL - 1, VT - 1, VL - 1, VB + 1);
        line(Qt::gray, VR, VB, VR, VT - 1);
        line(Qt::gray, VR, VB, VL - 1, VB);
        line(Qt::white, VR + 1, VB + 1, VR + 1, VT - 2);
        line(Qt::white, VR + 1, VB + 1, VL - 2, VB + 1);
    }
    m_VideoDrawer.Render().Paint(p, QPoint(video.left, video.top));
}
