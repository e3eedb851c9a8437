/*
 * Builds the toolbar's buttons from the rows of g_ToolButtonTable that match the product, using
 * buttons owned by the attached ShellHost. CreateButtons picks a button count and a model bit for
 * the product, walks the table taking each row whose wModelMask has that bit, and stores each
 * button's row index in m_rows. Every other method works only on the first m_byCount buttons
 * through those stored rows, so CreateButtons must run first; until it does, the count is zero and
 * they change nothing. Every method returns early when no host is attached.
 */
#include "mainwnd/CToolButtonSet.h"

#include <QWidget>

#include "mainwnd/ShellHost.h"
#include "mainwnd/ToolButtonTable.h"
#include "platform/StringTable.h"
#include "widgets/CVtxButton.h"

namespace {
constexpr unsigned kRecordPairText = 1005; // "RECORD$RECORDING"

// Returns the text before the first '$', or the whole text when there is none: "A$B" gives "A".
std::string FirstOfPair(const std::string& text) {
    const size_t dollar = text.find('$');
    return dollar == std::string::npos ? text : text.substr(0, dollar);
}

// Folds the layout index into one of the four rectangle columns: remainders 0 to 3 stay as they
// are, 4 maps to 1 and 5 maps to 3. For example, index 10 gives remainder 4 and so class 1.
unsigned LayoutClass(unsigned layoutIndex) {
    const unsigned c = layoutIndex % 6;
    return c < 4 ? c : (c == 4 ? 1 : 3);
}
} // namespace

// The count is reset first, so a call that returns 0 (no host, or a product not listed below)
// leaves no buttons. Any listed product returns 1.
int CToolButtonSet::CreateButtons(const std::string& productId) {
    m_byCount = 0;
    if (!m_host)
        return 0;
    BYTE count;
    BYTE model;
    // For example, a multi-channel K87R gets 7 buttons with model bit 2, and a single-channel one
    // gets 6 buttons with bit 1.
    if (productId == "K87R" || productId == "K85R" || productId == "K83R") {
        const bool multi = m_host->IsMultiChannel();
        count = multi ? 7 : 6;
        model = multi ? 2 : 1;
    } else if (productId == "K32R" || productId == "K40T") {
        count = 7, model = 2;
    } else if (productId == "K77S" || productId == "K75S" || productId == "K73S") {
        count = 7, model = 4;
    } else {
        return 0;
    }
    m_byModelMask = model;
    const unsigned layoutClass = LayoutClass(m_host->LayoutIndex());
    int row = 0;
    // The row index only moves forward, so each button takes a distinct matching row, in table
    // order. If the table runs out first, fewer than count buttons are made and m_byCount records
    // how many.
    for (int i = 0; i < count; ++i) {
        while (row < kToolButtonRows && !(g_ToolButtonTable[row].wModelMask & model))
            ++row;
        if (row >= kToolButtonRows)
            break;
        const ToolButton_Struct& r = g_ToolButtonTable[row];
        CVtxButton* button = m_host->ToolButton(i);
        button->CreateButton(m_host->HostWidget(), r.rc[layoutClass].ToQRect(), r.wCommandID2, true);
        // Rows in group 0x20 show only the first half of the two-part text, not their own string.
        const std::string tip = r.dwGroupMask == 0x20 ? FirstOfPair(platform::LoadStringText(kRecordPairText))
                                                      : platform::LoadStringText(r.wCommandID);
        button->setToolTip(QString::fromStdString(tip));
        m_rows[i] = row;
        ++m_byCount;
        ++row;
    }
    return 1;
}

const ToolButton_Struct* CToolButtonSet::RowOf(int n) const {
    return n >= 0 && n < m_byCount ? &g_ToolButtonTable[m_rows[n]] : nullptr;
}

// The user level's bit in byLevelMask decides both whether the button is enabled and whether it
// gets the normal or the "Not" image names. n counts the leading non-null normal names, up to 6,
// and pairs rounds up: 5 names give 3 pairs. Kinds 0x01 and 0x20 get three single images, with a
// null name passed as an empty string. Kinds 0x10 and 0x40 get up to three pairs. Any other kind
// gets no images.
int CToolButtonSet::LoadButtonImages() {
    if (!m_host)
        return 1;
    const unsigned level = m_host->UserLevelIndex();
    for (int i = 0; i < m_byCount; ++i) {
        const ToolButton_Struct& r = g_ToolButtonTable[m_rows[i]];
        CVtxButton* button = m_host->ToolButton(i);
        int n = 0;
        while (n < 6 && r.lpszBitmap[n])
            ++n;
        const int pairs = (n + 1) / 2;
        const bool allowed = (r.byLevelMask >> level) & 1;
        const char* const* names = allowed ? r.lpszBitmap : r.lpszBitmapNot;
        button->setEnabled(allowed);
        if (r.byKind == 0x01 || r.byKind == 0x20) {
            button->LoadButtonBitmap(names[0] ? names[0] : "", names[1] ? names[1] : "",
                                     names[2] ? names[2] : "", r.byKind);
        } else if (r.byKind == 0x10 || r.byKind == 0x40) {
            CVtxButton::ImagePair list[3] = {};
            for (int p = 0; p < pairs && p < 3; ++p)
                list[p] = {names[2 * p], names[2 * p + 1]};
            button->LoadButtonBitmap(WORD(pairs), list, r.byKind);
        }
    }
    return 1;
}

// Every button takes the size of row 0's rectangle for the current class. The last button sits at
// that rectangle, and each earlier one sits one width further left. For example, left 500, width
// 30 and three buttons place buttons 2, 1 and 0 at x 500, 470 and 440.
int CToolButtonSet::RepositionButtons() {
    if (!m_host || m_byCount == 0)
        return 1;
    const unsigned layoutClass = LayoutClass(m_host->LayoutIndex());
    const WinRect rc = g_ToolButtonTable[0].rc[layoutClass];
    const int w = rc.Width();
    for (int a = 0; a < m_byCount; ++a) {
        CVtxButton* button = m_host->ToolButton(m_byCount - 1 - a);
        button->setGeometry(rc.left - a * w, rc.top, w, rc.Height());
    }
    return 1;
}

// Only 0 (hide) and 1 (show) act; any other value is ignored.
int CToolButtonSet::ShowButtons(int show) {
    if (!m_host || (show != 0 && show != 1))
        return 1;
    for (int i = 0; i < m_byCount; ++i)
        m_host->ToolButton(i)->setVisible(show == 1);
    return 1;
}

// Only the first button whose row shares a bit with groupMask changes; later matching buttons keep
// their image.
int CToolButtonSet::SetButtonState(DWORD groupMask, BYTE index) {
    if (!m_host)
        return 1;
    for (int i = 0; i < m_byCount; ++i) {
        if (g_ToolButtonTable[m_rows[i]].dwGroupMask & groupMask) {
            m_host->ToolButton(i)->SetImageIndex(index);
            break;
        }
    }
    return 1;
}
