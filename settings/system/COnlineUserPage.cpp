/*
 * Lists the users logged in to the device, built from the ONLINE section that the application
 * object holds. OnInitDialog chooses the columns and FillRows turns a copy of the section into
 * rows. OnRefresh reads the section from the device again, stores it back under the same lock,
 * then rebuilds the list. WithChannel decides both the column set and how many cells each row
 * fills, so the two always agree.
 */
#include "settings/system/COnlineUserPage.h"

#include <cstring>

#include "core/config/SysCfg.h"
#include "core/config/SysCfgSections.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "settings/pages/PageControls.h"
#include "settings/system/OnlineUserRows.h"

using namespace pagectl;

COnlineUserPage::COnlineUserPage() : CSettingsPage(293, "Online User Info") {}

// True only for the K87R family when the device also reports itself as multi-channel; that case
// adds a sixth column.
bool COnlineUserPage::WithChannel() const {
    return IsModelK87RFamily(g_lpApp->str_ProductID.Get()) &&
           IsMultiChannelDevice(g_lpApp->b_MultiChannel.load());
}

BOOL COnlineUserPage::OnInitDialog() {
    Label(this, QStringLiteral("Online user information :"), {20, 15, 300, 22});
    if (WithChannel()) {
        m_lcUsers = ReportList(this, 1349, {20, 42, 420, 240},
                               {{Text(2100), 40},
                                {Text(2101), 80},
                                {Text(2102), 60},
                                {Text(2111), 60},
                                {Text(2112), 50},
                                {Text(8572), 40}});
    } else {
        m_lcUsers = ReportList(
            this, 1349, {20, 42, 420, 240},
            {{Text(2100), 40}, {Text(2101), 80}, {Text(2102), 80}, {Text(2111), 80}, {Text(2112), 80}});
    }
    auto* refresh = Button(this, 1311, QStringLiteral("Info \nRefresh"), {340, 292, 100, 44});
    connect(refresh, &QPushButton::clicked, this, [this] { OnRefresh(); });
    m_wCount = 0;
    FillRows();
    return TRUE;
}

void COnlineUserPage::FillRows() {
    const std::string product = g_lpApp->str_ProductID.Get();
    // K32R and the K77S family count as ServerOrSmall, K40T as Camera, and every other product as
    // DvrOrOther. OnlineUserRows uses this together with the video-mode flag.
    OnlineModelKind kind = OnlineModelKind::DvrOrOther;
    if (IsModelK32R(product) || IsModelK77SFamily(product))
        kind = OnlineModelKind::ServerOrSmall;
    else if (IsModelK40T(product))
        kind = OnlineModelKind::Camera;
    SYSCFG_ONLINE online;
    {
        // The section is copied under the lock and the rows are built from that copy, so the lock
        // is held only for the copy.
        std::lock_guard<std::mutex> lock(g_lpApp->m_SysCfgLock);
        online = g_lpApp->m_SysCfgONLINE;
    }
    const bool channel = WithChannel();
    for (const OnlineUserRow& row :
         OnlineUserRows(online, kind, g_lpApp->b_ConnectVideoMode.load() != 0, channel)) {
        auto* item = new QTreeWidgetItem(m_lcUsers);
        // Each row sets only as many cells as the layout chosen in OnInitDialog has columns: 6
        // with a channel column, otherwise 5.
        for (int c = 0; c < (channel ? 6 : 5); ++c)
            item->setText(c, Qt8(row.cells[static_cast<size_t>(c)]));
        ++m_wCount;
    }
    WidenColumnsToContents(m_lcUsers);
}

void COnlineUserPage::OnRefresh() {
    SYSCFG_ONLINE fresh;
    // If the read fails, the message shows and the stored section and the list stay as they were.
    std::memset(fresh.bytes, 0, sizeof fresh.bytes);
    if (!GetSysCfg(SYSCFG_OPT_ONLINE, fresh.bytes, sizeof fresh.bytes)) {
        platform::ShowMessageId(IDS_GET_CONFIG_ERROR);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_lpApp->m_SysCfgLock);
        g_lpApp->m_SysCfgONLINE = fresh;
    }
    // The list and the count are cleared before the refill; otherwise FillRows would append to the
    // old rows and count them again.
    m_lcUsers->clear();
    m_wCount = 0;
    FillRows();
}
