/*
 * Builds and drives the channel buttons for the connected device, whose model comes from the
 * host's product id. CreateButtons picks a button table and geometry for each model and restores
 * the stored selected channel. RepositionOnInterfaceThread lays out the visible page of DVR
 * buttons and their arrows, and PageLeft and PageRight move the first visible index by one page.
 * Switch requests are sent at once on the interface thread, or otherwise placed in a one-slot
 * mailbox read by a sender thread that is started on first use. The destructor calls Shutdown so
 * that this thread ends.
 */
#include "mainwnd/CChannelButtonBar.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include "core/session/CControlDeviceList.h"
#include "mainwnd/ShellHost.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/WindowMessage.h"
#include "platform/WorkerThread.h"
#include "res/strings/MessageIds.h"
#include "widgets/CVtxButton.h"

namespace {
// Top edge of the channel strip; the paging arrows sit five pixels lower.
constexpr int kStripY = 32;
constexpr int kArrowY = 37;

// Returns false when there is no application object, so callers then take the queued or worker
// path.
bool OnInterfaceThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
} // namespace

CChannelButtonBar::CChannelButtonBar() = default;

CChannelButtonBar::~CChannelButtonBar() {
    Shutdown();
}

// No host, an unlisted id and K40T all end in CreateButtons without a strip.
CChannelButtonBar::Model CChannelButtonBar::ModelOf() const {
    if (!m_host)
        return Model::Other;
    const std::string id = m_host->ProductId();
    if (id == "K87R")
        return Model::K87R;
    if (id == "K85R")
        return Model::K85R;
    if (id == "K83R")
        return Model::K83R;
    if (id == "K32R")
        return Model::K32R;
    if (id == "K40T")
        return Model::K40T;
    return Model::Other;
}

// Resolution indexes 1 and 3 select the narrow layout. With no host, index 0 is assumed, which
// gives the wide layout.
bool CChannelButtonBar::QvgaResolution() const {
    const int r = m_host ? m_host->ResolutionIndex() : 0;
    return r == 1 || r == 3;
}

void CChannelButtonBar::CreateButtons() {
    if (!m_host)
        return;
    const Model model = ModelOf();
    QWidget* parent = m_host->HostWidget();
    if (model == Model::K87R || model == Model::K85R || model == Model::K83R) {
        // A DVR model that reports a single channel gets no strip.
        if (!m_host->IsMultiChannel()) {
            m_fActive = FALSE;
            m_byCount = 0;
            return;
        }
        BYTE channels;
        if (model == Model::K87R) {
            m_lpButtons = g_ChannelButtonsK87R.data();
            m_byCount = BYTE(g_ChannelButtonsK87R.size());
            m_wStartX = 21, m_wLimitQvga = 160, m_wLimitVga = 340, channels = 16;
        } else if (model == Model::K85R) {
            m_lpButtons = g_ChannelButtonsK85R.data();
            m_byCount = BYTE(g_ChannelButtonsK85R.size());
            m_wStartX = 21, m_wLimitQvga = 160, m_wLimitVga = 350, channels = 8;
        } else {
            m_lpButtons = g_ChannelButtonsK83R.data();
            m_byCount = BYTE(g_ChannelButtonsK83R.size());
            m_wStartX = 1, m_wLimitQvga = 200, m_wLimitVga = 350, channels = 4;
        }
        m_fActive = TRUE;
        BYTE selected = m_host->SelectedChannelSetting();
        // A stored channel above the model's count is reset to 0 and stored back; a value equal to
        // the count is kept.
        if (selected > channels) {
            selected = 0;
            m_host->StoreSelectedChannelSetting(0);
        }
        for (int i = 0; i < m_byCount; ++i) {
            const ChannelButton_Struct& row = m_lpButtons[i];
            CVtxButton* button = m_host->ChannelButton(i);
            button->CreateButton(parent, QRect(m_wStartX, kStripY, row.wWidth, row.wHeight), row.wCommandID,
                                 false);
            button->setToolTip(QString::fromStdString(platform::LoadStringText(row.wTooltipID)));
            const CVtxButton::ImagePair pairs[2] = {{row.lpszEnable, row.lpszEnableOver},
                                                    {row.lpszDisable, row.lpszDisableOver}};
            button->LoadButtonBitmap(2, pairs, CVtxButton::VTX_ARRAY);
            // Image 0 marks the selected button and image 1 the others.
            button->SetImageIndex(i == selected ? 0 : 1);
        }
        m_bySelected = selected;
        m_byFirstVisible = selected;
        RepositionButtons();
        return;
    }
    if (model == Model::K32R) {
        m_fActive = TRUE;
        m_byCount = 2;
        BYTE selected = m_host->SelectedChannelSetting();
        // The server knows only channels 1 and 2; any other stored value becomes 1 and is stored
        // back.
        if (selected != 1 && selected != 2) {
            selected = 1;
            m_host->StoreSelectedChannelSetting(1);
        }
        // Layout index modulo 6 picks the row's rectangle; classes 4 and 5 reuse rectangle 0.
        const unsigned layoutClass = m_host->LayoutIndex() % 6;
        for (int i = 0; i < 2; ++i) {
            const ServerChannelButton_Struct& row = g_ServerChannelButtons[i];
            CVtxButton* button = m_host->ChannelButton(i);
            button->CreateButton(parent, row.rc[layoutClass < 4 ? layoutClass : 0].ToQRect(), row.wCommandID,
                                 true);
            button->setToolTip(QString::fromStdString(platform::LoadStringText(row.wTooltipID)));
            const CVtxButton::ImagePair pairs[2] = {{row.lpszEnable, row.lpszEnableOver},
                                                    {row.lpszDisable, row.lpszDisableOver}};
            button->LoadButtonBitmap(2, pairs, CVtxButton::VTX_ARRAY);
            button->SetImageIndex(i + 1 == selected ? 0 : 1);
        }
        m_bySelected = selected;
        return;
    }
    // The camera model and every other model have no strip.
    m_fActive = FALSE;
    m_byCount = 0;
}

void CChannelButtonBar::RepositionButtons() {
    if (!m_host || !m_fActive || !m_lpButtons)
        return;
    // Off the interface thread the layout is posted to the host widget. The QPointer drops the
    // call if that widget is destroyed before it runs.
    if (!OnInterfaceThread()) {
        QPointer<QWidget> host(m_host->HostWidget());
        if (host)
            platform::QueueCall(host, [this, host] {
                if (host)
                    RepositionOnInterfaceThread();
            });
        return;
    }
    RepositionOnInterfaceThread();
}

void CChannelButtonBar::RepositionOnInterfaceThread() {
    if (!m_lpButtons)
        return;
    int x = m_wStartX;
    // Buttons are placed left to right from m_wStartX while the next left edge is below the limit.
    // For example, K87R in the narrow layout starts at 21 with a limit of 160.
    const int limit = QvgaResolution() ? m_wLimitQvga : m_wLimitVga;
    const BYTE first = RoundFirstVisible(m_byFirstVisible.load());
    // next ends just past the last placed channel button (kind 1) and decides whether the kind 4
    // button appears after it.
    int next = first;
    for (int j = 0; j < m_byCount; ++j) {
        const ChannelButton_Struct& row = m_lpButtons[j];
        CVtxButton* button = m_host->ChannelButton(j);
        if (row.wKind == 1) {
            if (j >= first && x < limit) {
                button->setGeometry(x, kStripY, row.wWidth, row.wHeight);
                button->show();
                x += row.wWidth;
                ++next;
            } else {
                button->hide();
            }
        } else if (row.wKind == 2) {
            // The kind 2 button sits 12 pixels left of the strip's start and shows only once the
            // strip has paged away from index 0.
            if (first != 0) {
                button->setGeometry(m_wStartX - 12, kArrowY, row.wWidth, row.wHeight);
                button->show();
            } else {
                button->hide();
            }
        } else if (row.wKind == 4) {
            if (next < m_byCount && m_lpButtons[next].wKind == 1) {
                button->setGeometry(x + 3, kArrowY, row.wWidth, row.wHeight);
                button->show();
            } else {
                button->hide();
            }
        }
    }
}

// K87R narrow rounds down to a multiple of 4 (6 becomes 4); K87R wide gives 0 up to 8 and 9
// beyond. K85R narrow also rounds to multiples of 4, K85R wide always gives 0, and other models
// always give 0.
BYTE CChannelButtonBar::RoundFirstVisible(BYTE index) const {
    switch (ModelOf()) {
    case Model::K87R:
        if (QvgaResolution())
            return BYTE(index / 4 * 4);
        return index <= 8 ? 0 : 9;
    case Model::K85R:
        return QvgaResolution() ? BYTE(index / 4 * 4) : 0;
    default:
        return 0;
    }
}

// A page size of zero means the model does not page in this layout, and PageLeft and PageRight
// then do nothing.
BYTE CChannelButtonBar::GetPageSize() const {
    switch (ModelOf()) {
    case Model::K87R:
        return QvgaResolution() ? 4 : 9;
    case Model::K85R:
    case Model::K83R:
        return QvgaResolution() ? 4 : 0;
    default:
        return 0;
    }
}

BYTE CChannelButtonBar::GetChannelCount() const {
    switch (ModelOf()) {
    case Model::K87R:
        return 16;
    case Model::K85R:
        return 8;
    case Model::K83R:
        return 4;
    default:
        return 0;
    }
}

// Moves back only when a whole page lies before the rounded start: a first index of 4 with page 4
// becomes 0, and 0 stays 0. Always returns 1.
int CChannelButtonBar::PageLeft() {
    const BYTE a = RoundFirstVisible(m_byFirstVisible.load());
    const BYTE p = GetPageSize();
    if (p != 0 && a >= p) {
        m_byFirstVisible = BYTE(a - p);
        RepositionButtons();
    }
    return 1;
}

// Moves forward while start plus page does not pass the channel count; for example, K85R narrow
// goes from 0 to 4.
int CChannelButtonBar::PageRight() {
    const BYTE a = RoundFirstVisible(m_byFirstVisible.load());
    const BYTE p = GetPageSize();
    if (p != 0 && a + p <= GetChannelCount()) {
        m_byFirstVisible = BYTE(a + p);
        RepositionButtons();
    }
    return 1;
}

int CChannelButtonBar::ShowButtons(int hide) {
    if (!m_fActive || !m_host)
        return 1;
    if (hide) {
        for (int i = 0; i < m_byCount; ++i)
            m_host->ChannelButton(i)->hide();
        return 1;
    }
    const Model model = ModelOf();
    // The paging DVR strip shows only its current page, through the layout; the other strips show
    // every button.
    if ((model == Model::K87R || model == Model::K85R || model == Model::K83R) && m_host->IsMultiChannel()) {
        RepositionButtons();
    } else {
        for (int i = 0; i < m_byCount; ++i)
            m_host->ChannelButton(i)->show();
    }
    return 1;
}

int CChannelButtonBar::SendChannelSwitch(BYTE channel) {
    if (!m_host)
        return 1;
    const Model model = ModelOf();
    const bool dvr =
        (model == Model::K87R || model == Model::K85R || model == Model::K83R) && m_host->IsMultiChannel();
    // Nothing is sent for a model without a strip, while inactive, or for the channel already
    // selected.
    if (!(dvr || model == Model::K32R) || !m_fActive || channel == m_bySelected.load())
        return 1;
    if (OnInterfaceThread())
        return SendNow(channel);
    // Never block the caller (the stream receiver) on a device request.
    std::lock_guard<std::mutex> lock(m_senderLock);
    // After Shutdown, requests are dropped and no new thread is started.
    if (m_senderStopping)
        return 1;
    // The slot holds one channel, so a later request replaces one the sender has not yet taken and
    // only the newest is sent.
    m_pendingChannel = channel;
    if (!m_sender)
        m_sender = std::make_unique<platform::WorkerThread>("ChannelSwitchSender", [this] { SenderLoop(); });
    m_senderWake.notify_one();
    return 1;
}

int CChannelButtonBar::SendNow(BYTE channel) {
    // On failure the timeout message is shown and 0 is returned. When called from the sender
    // thread, this result is ignored.
    if (!m_host->SendSetChannelRequest(channel)) {
        platform::ShowMessageId(IDS_SEND_COMMAND_TIMEOUT);
        return 0;
    }
    return 1;
}

void CChannelButtonBar::SenderLoop() {
    for (;;) {
        BYTE channel;
        {
            std::unique_lock<std::mutex> lock(m_senderLock);
            // Stopping wins over a pending channel, which is then discarded.
            m_senderWake.wait(lock, [this] { return m_senderStopping || m_pendingChannel.has_value(); });
            if (m_senderStopping)
                return;
            channel = *m_pendingChannel;
            m_pendingChannel.reset();
        }
        // The request is sent outside the lock, so callers of SendChannelSwitch are not held
        // during the device request.
        SendNow(channel);
    }
}

void CChannelButtonBar::Shutdown() {
    std::unique_ptr<platform::WorkerThread> sender;
    {
        // The flag is set and the thread taken under the lock, then stopped outside it, because
        // the sender needs the lock to see the flag. A second call finds no thread.
        std::lock_guard<std::mutex> lock(m_senderLock);
        m_senderStopping = true;
        sender = std::move(m_sender);
        m_senderWake.notify_all();
    }
    if (sender)
        sender->Stop(2000);
}

int CChannelButtonBar::SelectChannel(BYTE channel) {
    if (!m_host || !m_fActive || channel == m_bySelected.load())
        return 1;
    // The setting and the selection change before the model check, so they change even when the
    // final branch returns without touching images or devices.
    m_host->StoreSelectedChannelSetting(channel);
    m_bySelected = channel;
    const Model model = ModelOf();
    CControlDeviceList& devices = m_host->ControlDevices();
    if (model == Model::K32R) {
        for (int i = 0; i < m_byCount; ++i)
            m_host->ChannelButton(i)->SetImageIndex(i + 1 == channel ? 0 : 1);
        // Server channel 1 maps to display device 0 and any other channel to 1. The DVR family
        // passes the channel itself as the index.
        devices.MakeCurrent(CControlDeviceList::kDisplayDevice, channel == 1 ? 0 : 1);
    } else if ((model == Model::K87R || model == Model::K85R || model == Model::K83R) &&
               m_host->IsMultiChannel()) {
        for (int i = 0; i < m_byCount; ++i)
            m_host->ChannelButton(i)->SetImageIndex(i == channel ? 0 : 1);
        devices.MakeCurrent(CControlDeviceList::kDisplayDevice, channel);
    } else {
        return 1;
    }
    m_host->ChangeItemPositionForDeviceModified();
    return 1;
}
