/*
 * Fills the Detection page's channel list from the system object's DVRLIVE and ALARM copies and
 * edits one row at a time in CDetectionEditDialog. OnInitDialog builds the widgets once, then on
 * every call copies each channel's values into the page's own arrays under the system
 * configuration lock. EditRow hands a row's values to the dialog, keeps only the values that
 * changed, raises the live or alarm change flag, writes the row back into the system copies under
 * the same lock and refreshes the row's texts. GetValues passes on only the two flags for APPLY.
 */
#include "settings/alarm/DetectionPage.h"

#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "core/session/SystemDialogLink.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "res/strings/MessageIds.h"
#include "settings/MySystemDialog.h"
#include "settings/alarm/CDetectionEditDialog.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>
#include <mutex>

namespace {


// With names set, types 0 and 1 read N.O. and N.C., otherwise LOW and HIGH; 2 and any larger value
// read OFF.
const char* AlarmTypeText(BYTE type, bool names) {
    switch (type) {
    case 0:
        return names ? "N.O." : "LOW";
    case 1:
        return names ? "N.C." : "HIGH";
    default:
        return "OFF";
    }
}

} // namespace

// Any other product id gives 0, which leaves the list empty; 16, the largest count, matches the
// size of the page's per-channel arrays.
int DetectionChannelCount(const std::string& productId) {
    if (productId == "K87R")
        return 16;
    if (productId == "K85R")
        return 8;
    if (productId == "K83R")
        return 4;
    return 0;
}

DetectionPage::DetectionPage() : CSettingsPage(323, "Detection") {}

BOOL DetectionPage::OnInitDialog() {
    // The widgets are built only on the first call; later calls reload the list, so each return to
    // the page reads the system copies again.
    if (!m_fBuilt) {
        auto* layout = new QVBoxLayout(this);
        m_listChannels = new QTreeWidget(this);
        m_listChannels->setRootIsDecorated(false);
        m_listChannels->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_listChannels->setAllColumnsShowFocus(true);
        // The headers after "NO." are string-table texts.
        QStringList labels{"NO."};
        // Six string-table headers follow "NO.", giving the seven columns that the widths below
        // size.
        for (unsigned id : {8550u, 8552u, 8553u, 8554u, 8555u, 8556u})
            labels << QString::fromStdString(platform::LoadStringText(id));
        const int widths[] = {35, 60, 30, 30, 30, 30, 60};
        m_listChannels->setHeaderLabels(labels);
        // Each column gets its listed width plus 12, e.g. column 0 becomes 47 wide.
        for (int i = 0; i < 7; ++i)
            m_listChannels->setColumnWidth(i, widths[i] + 12);
        layout->addWidget(m_listChannels);
        m_btnEdit = new QPushButton("Edit", this);
        layout->addWidget(m_btnEdit, 0, Qt::AlignRight);
        connect(m_btnEdit, &QPushButton::clicked, this, [this] {
            const QList<QTreeWidgetItem*> sel = m_listChannels->selectedItems();
            // With nothing selected the row is -1, which EditRow reports to the operator because
            // the request came from the button.
            EditRow(sel.isEmpty() ? -1 : m_listChannels->indexOfTopLevelItem(sel.first()), true);
        });
        connect(m_listChannels, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
            // A double click passes false, so a row that is not in the list is ignored without a
            // message.
            EditRow(m_listChannels->indexOfTopLevelItem(item), false);
        });
        m_fBuilt = true;
    }
    m_listChannels->clear();
    // Without a system object the list stays empty.
    if (!g_lpApp)
        return TRUE;
    const int channels = DetectionChannelCount(g_lpApp->str_ProductID.Get());
    {
        // The reads happen under m_SysCfgLock, the same lock EditRow holds when it writes a row
        // back.
        std::lock_guard<std::mutex> lock(g_lpApp->m_SysCfgLock);
        const SYSCFG_DVRLIVE& live = g_lpApp->m_SysCfgDVRLIVE;
        const SYSCFG_ALARM& alarm = g_lpApp->m_SysCfgALARM;
        for (int i = 0; i < channels; ++i) {
            m_byDetect[i] = live.bMotionDetect[i];
            m_byLS[i] = live.bLS[i];
            m_bySS[i] = live.bSS[i];
            m_byTS[i] = live.bTS[i];
            m_byRE[i] = live.bRE[i];
            std::memcpy(m_byArea[i].data(), live.bMotionArea[i], kMotionAreaBytes);
            m_byAlarmType[i] = alarm.bAlarmInput[i];
        }
    }
    for (int i = 0; i < channels; ++i) {
        // The first column is the 1-based channel number padded to two places, " 1" to "16".
        m_listChannels->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::asprintf("%2d", i + 1)}));
        SetRowTexts(i);
    }
    return TRUE;
}

void DetectionPage::SetRowTexts(int row) {
    QTreeWidgetItem* item = m_listChannels->topLevelItem(row);
    if (!item)
        return;
    // Without a system object the wording falls back to LOW and HIGH.
    const bool names = g_lpApp && IsFeatureSupported(g_lpApp->dw_FeatureMask, FEATURE_ALARM_INPUT_NAMES);
    // Only the value 1 shows ON; every other detection value shows OFF.
    item->setText(1, m_byDetect[row] == 1 ? "ON" : "OFF");
    item->setText(2, QString::number(m_byLS[row]));
    item->setText(3, QString::number(m_bySS[row]));
    item->setText(4, QString::number(m_byTS[row]));
    item->setText(5, QString::number(m_byRE[row]));
    item->setText(6, AlarmTypeText(m_byAlarmType[row], names));
    // An unknown type shows "OFF" and the page holds 0 for it; the device
    // keeps its value until the operator picks another type.
    if (m_byAlarmType[row] > 2)
        m_byAlarmType[row] = 0;
}

void DetectionPage::BringChannelOntoPicture(int row) {
    // Nothing is switched unless the model passes IsModelK87RFamily and its device is the one on
    // display; otherwise the picture stays as it is.
    if (!g_lpApp || !IsModelK87RFamily(g_lpApp->str_ProductID.Get()) ||
        !g_lpApp->C_ControlD.IsCurrentDisplayDevice())
        return;
    MySystemDialog* dialog = SystemDialog();
    SettingsWindowHost* host = dialog ? dialog->Host() : nullptr;
    if (!host)
        return;
    // A multi-channel device with a channel other than 0 selected gets a channel switch to the
    // 1-based number; otherwise the 0-based row goes out as a device key.
    if (IsMultiChannelDevice(g_lpApp->b_MultiChannel) && host->SelectedChannel() != 0)
        host->SendChannelSwitch(BYTE(row + 1)); // reports its own failure
    else
        host->SendDeviceKey(FALSE, WORD(row)); // "CH 1" .. "CH 16"
}

int DetectionPage::RunEditDialog(CDetectionEditDialog& dialog) {
    return dialog.exec();
}

void DetectionPage::EditRow(int row, bool fromButton) {
    // Row -1, meaning no selection, or a row beyond the list ends here; only the button reports
    // it.
    if (row < 0 || row >= m_listChannels->topLevelItemCount()) {
        if (fromButton)
            platform::ShowMessageId(IDS_NO_ITEM_TO_EDIT);
        return;
    }
    // The channel is switched before the dialog opens, so the dialog's motion grid is drawn over
    // this channel's picture.
    BringChannelOntoPicture(row);
    CDetectionEditDialog dlg(this);
    dlg.m_iAlarmType = m_byAlarmType[row];
    dlg.m_iDetect = m_byDetect[row];
    // The dialog shows the same two-place number as the list's first column.
    dlg.m_strNumber = QString::asprintf("%2d", row + 1).toStdString();
    dlg.m_iLS = m_byLS[row];
    dlg.m_iRE = m_byRE[row];
    dlg.m_iSS = m_bySS[row];
    dlg.m_iTS = m_byTS[row];
    dlg.m_byArea = m_byArea[row];
    // Any result other than Accepted leaves both the page and the system copies untouched.
    if (RunEditDialog(dlg) != QDialog::Accepted)
        return;
    // A negative value means the dialog left the field unset; only a non-negative type that
    // differs raises m_fAlarmChanged.
    if (dlg.m_iAlarmType >= 0 && dlg.m_iAlarmType != m_byAlarmType[row]) {
        m_byAlarmType[row] = BYTE(dlg.m_iAlarmType);
        m_fAlarmChanged = TRUE;
    }
    // take stores one dialog value in a byte field when it is non-negative and differs, raising
    // m_fLiveChanged; BYTE() keeps the low 8 bits.
    auto take = [this](int value, BYTE& field) {
        if (value >= 0 && value != field) {
            field = BYTE(value);
            m_fLiveChanged = TRUE;
        }
    };
    take(dlg.m_iDetect, m_byDetect[row]);
    take(dlg.m_iLS, m_byLS[row]);
    take(dlg.m_iSS, m_bySS[row]);
    take(dlg.m_iTS, m_byTS[row]);
    take(dlg.m_iRE, m_byRE[row]);
    // The areas compare as whole 24-byte arrays.
    if (dlg.m_byArea != m_byArea[row]) {
        m_byArea[row] = dlg.m_byArea;
        m_fLiveChanged = TRUE;
    }
    if (!g_lpApp)
        return;
    {
        std::lock_guard<std::mutex> lock(g_lpApp->m_SysCfgLock);
        // The flags stay raised across rows, so once set, each later accepted edit also writes its
        // row's live values, even ones that equal what the page read.
        if (m_fLiveChanged) {
            SYSCFG_DVRLIVE& live = g_lpApp->m_SysCfgDVRLIVE;
            live.bMotionDetect[row] = m_byDetect[row];
            live.bLS[row] = m_byLS[row];
            live.bSS[row] = m_bySS[row];
            live.bTS[row] = m_byTS[row];
            live.bRE[row] = m_byRE[row];
            std::memcpy(live.bMotionArea[row], m_byArea[row].data(), kMotionAreaBytes);
        }
        if (m_fAlarmChanged)
            g_lpApp->m_SysCfgALARM.bAlarmInput[row] = m_byAlarmType[row];
    }
    // The row's texts are redrawn from the page's arrays.
    SetRowTexts(row);
}

void DetectionPage::GetValues(DetectionPageValues& v) {
    // Only the flags go out; the values are already in the system copies.
    v.fDvrLiveChanged = m_fLiveChanged;
    v.fAlarmChanged = m_fAlarmChanged;
}
