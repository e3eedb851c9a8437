/*
 * Runs the device search dialog, which broadcasts a search request and lists the devices that
 * answer, then shows the selected device's settings in editable fields. A worker thread from
 * StartSearch owns the answer socket and never touches the dialog object directly. It posts each
 * answer and the end of the search back through the registered window handle m_hWnd, and every
 * posted call looks the dialog up again. While m_fSearching is set, the list, the buttons and the
 * fields stay disabled. UpdateData moves values between the fields and the string members that
 * OnOK and the network commands read.
 */
#include "login/tools/discovery/CSearchDeviceDialog.h"

#include "res/strings/MessageIds.h"
#include "services/discovery/DiscoverySettings.h"
#include "services/discovery/SendBroadCast.h"

#include "core/net/CBlockingSocket.h"
#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <chrono>

namespace {

// Wait bound passed to EndThread when the receive thread is stopped.
constexpr uint32_t kThreadBoundMs = 30;
constexpr unsigned kCaptionWordsId = 3028;
// Paired by index with kColumnWidths; OnInitDialog loads each column header from the string table
// by these numbers.
constexpr unsigned kColumnIds[] = {8530, 8771, 8772, 8773, 8774}; // IP, MAC, PORT, DEVICE, PRE USED
constexpr int kColumnWidths[] = {120, 130, 60, 100, 90};
constexpr unsigned kPortRangeId = 8775;

QString Text(unsigned id) {
    return QString::fromStdString(platform::LoadStringText(id));
}

// The web port as plain decimal text, used for both the list column and the port field.
QString Port(DWORD port) {
    return QString::number(port);
}

} // namespace

CSearchDeviceDialog::CSearchDeviceDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle("SEARCH");
    setObjectName(QString("IDD_%1").arg(IDD_SEARCH_DEVICE));
    // The handle is what the receive thread posts to, so it must exist before any search starts.
    m_hWnd = platform::RegisterWindow(this);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(IDC_SEARCH_LIST));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setColumnCount(5);
    auto* listGroup = new QGroupBox("Device List", this);
    (new QVBoxLayout(listGroup))->addWidget(m_list);

    auto edit = [this](int id, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        e->setMaxLength(maxLength);
        return e;
    };
    m_editIP = edit(IDC_SEARCH_IP, 16);
    m_editMAC = edit(IDC_SEARCH_MAC, 18);
    m_editMAC->setReadOnly(true);
    m_editPort = edit(IDC_SEARCH_PORT, 5);
    // Together with the five-character limit, the validator admits only unsigned digits such as
    // "12345". UpdateData then rejects values above 9999.
    m_editPort->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_editPort));
    m_editNetMask = edit(IDC_SEARCH_NETMASK, 16);
    m_editGateway = edit(IDC_SEARCH_GATEWAY, 16);
    m_editDNS = edit(IDC_SEARCH_DNS, 16);
    auto* detail = new QGroupBox("Detail Info", this);
    auto* grid = new QGridLayout(detail);
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"Server IP :", m_editIP},     {"Mac Address :", m_editMAC}, {"Web Port :", m_editPort},
        {"Net Mask :", m_editNetMask}, {"Gateway :", m_editGateway}, {"DNS Server :", m_editDNS},
    };
    // i % 3 picks the row and (i / 3) * 2 the label column. For example, Gateway (i = 4) lands in
    // row 1, with its label in column 2 and its field in column 3.
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(rows[i].first, detail), i % 3, (i / 3) * 2);
        grid->addWidget(rows[i].second, i % 3, (i / 3) * 2 + 1);
    }

    auto button = [this](int id, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::number(id));
        // No button becomes the default on focus, so Enter always reaches OK, which alone is
        // marked default.
        b->setAutoDefault(false);
        return b;
    };
    m_btnAgain = button(IDC_SEARCH_AGAIN, "SEARCH AGAIN");
    m_btnApply = button(IDC_SEARCH_APPLY, "APPLY");
    m_btnReset = button(IDC_SEARCH_RESET, "RESET DEFAULT");
    m_btnOk = button(platform::IDOK, "OK");
    m_btnOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_btnAgain, m_btnApply, m_btnReset})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_btnOk);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listGroup, 1);
    layout->addWidget(detail);
    layout->addLayout(buttons);
    resize(540, 440);

    connect(m_btnAgain, &QPushButton::clicked, this, [this] { OnSearchAgain(); });
    connect(m_btnApply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(m_btnReset, &QPushButton::clicked, this, [this] { OnResetDefault(); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    // Each tick of this timer advances the animated "searching" title.
    m_captionTimer.setInterval(SEARCH_CAPTION_TIMER_MS);
    connect(&m_captionTimer, &QTimer::timeout, this, [this] { OnCaptionTimer(); });
}

CSearchDeviceDialog::~CSearchDeviceDialog() {
    // The handle is released before the thread is stopped. Any later posted call must find the
    // dialog through the handle, and qobject_cast guards every such call.
    platform::UnregisterWindow(m_hWnd);
    StopSearchThread();
}

int CSearchDeviceDialog::DoModal() {
    OnInitDialog();
    exec();
    return result() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

bool CSearchDeviceDialog::OnInitDialog() {
    // A second DoModal on the same object skips the header setup and does not start another
    // search.
    if (m_fInitialised)
        return true;
    m_fInitialised = true;
    g_strLocalIPAddress = CBlockingSocket::GetLocalIPAddress();
    QStringList headers;
    for (unsigned id : kColumnIds)
        headers << Text(id);
    m_list->setHeaderLabels(headers);
    for (int c = 0; c < 5; ++c)
        m_list->setColumnWidth(c, kColumnWidths[c]);
    // One string-table entry holds both title words on separate lines. A missing line falls back
    // to the English word, so an entry with one line still gives a stop word.
    const QStringList words = Text(kCaptionWordsId).split('\n');
    m_strSearchWord = words.value(0, "Search");
    m_strStopWord = words.value(1, "Stop_Search");
    StartSearch();
    return true;
}

QLineEdit* CSearchDeviceDialog::Field(int id) const {
    switch (id) {
    case IDC_SEARCH_IP:
        return m_editIP;
    case IDC_SEARCH_MAC:
        return m_editMAC;
    case IDC_SEARCH_PORT:
        return m_editPort;
    case IDC_SEARCH_NETMASK:
        return m_editNetMask;
    case IDC_SEARCH_GATEWAY:
        return m_editGateway;
    case IDC_SEARCH_DNS:
        return m_editDNS;
    default:
        return nullptr;
    }
}

QPushButton* CSearchDeviceDialog::Button(int id) const {
    switch (id) {
    case IDC_SEARCH_AGAIN:
        return m_btnAgain;
    case IDC_SEARCH_APPLY:
        return m_btnApply;
    case IDC_SEARCH_RESET:
        return m_btnReset;
    case platform::IDOK:
        return m_btnOk;
    default:
        return nullptr;
    }
}

bool CSearchDeviceDialog::UpdateData(bool save) {
    if (!save) {
        m_editIP->setText(m_strIPAddress);
        m_editMAC->setText(m_strMAC);
        // The write direction cannot fail; only the read direction validates.
        m_editPort->setText(Port(m_dwWebPort));
        m_editNetMask->setText(m_strNetMask);
        m_editGateway->setText(m_strGateway);
        m_editDNS->setText(m_strDNSServer);
        return true;
    }
    m_strIPAddress = m_editIP->text();
    m_strMAC = m_editMAC->text();
    m_strNetMask = m_editNetMask->text();
    m_strGateway = m_editGateway->text();
    m_strDNSServer = m_editDNS->text();
    bool ok = false;
    // Empty text fails toUInt and is refused like an out-of-range number. The string members above
    // are already overwritten by then, but m_dwWebPort keeps its earlier value on failure.
    const uint port = m_editPort->text().toUInt(&ok);
    if (!ok || port > 9999) {
        platform::ShowMessageId(kPortRangeId);
        m_editPort->setFocus();
        return false;
    }
    m_dwWebPort = port;
    return true;
}

// The list, the four buttons and the six fields are disabled while a search
// runs; the caption animates.
void CSearchDeviceDialog::SetSearchingState() {
    m_list->setEnabled(false);
    for (QPushButton* b : {m_btnAgain, m_btnApply, m_btnReset, m_btnOk})
        b->setEnabled(false);
    for (int id : {IDC_SEARCH_IP, IDC_SEARCH_MAC, IDC_SEARCH_PORT, IDC_SEARCH_NETMASK, IDC_SEARCH_GATEWAY,
                   IDC_SEARCH_DNS})
        Field(id)->setEnabled(false);
}

void CSearchDeviceDialog::StartSearch() {
    // Controls are disabled before the thread starts, so no command can run against a half-filled
    // list.
    SetSearchingState();
    m_fSearching = true;
    m_captionTimer.start();
    // Any earlier receive thread is ended first, so only one owns an answer socket at a time.
    StopSearchThread();
    const DiscoverySettings settings = GetDiscoverySettings();
    // A configured local address wins; otherwise the one detected in OnInitDialog is used.
    const std::string local =
        settings.localAddress.empty() ? g_strLocalIPAddress.Get() : settings.localAddress;
    // Only the handle and a copy of the address go to the thread, never this pointer.
    const platform::WindowHandle window = m_hWnd;
    // If the thread cannot start, the search ends at once and the controls come back.
    if (!StartThread(m_hReceiveThread, m_dwReceiveThreadID, "CSearchDeviceDialog::ReceiveThread",
                     [window, local](platform::Event& stop) { return ReceiveThread(window, local, stop); }))
        OnSearchEnded(false);
}

void CSearchDeviceDialog::StopSearchThread() {
    EndThread(m_hReceiveThread, kThreadBoundMs);
}

// The search: the answer socket is bound first, so that no answer is lost;
// then the request goes out, and every answer is handed to the window until
// none has come for the quiet time or the total time has passed.
DWORD CSearchDeviceDialog::ReceiveThread(platform::WindowHandle window, const std::string& localAddress,
                                         platform::Event& stop) {
    // The thread reads its own copy of the timing settings.
    const DiscoverySettings settings = GetDiscoverySettings();
    CBlockingSocket socket;
    bool created = false;
    if (!OpenAnswerSocket(socket, created)) {
        socket.Cleanup();
        // The flag travels on as bindFailed. When it is set, OnSearchEnded re-enables only OK;
        // otherwise the whole dialog comes back.
        if (created)
            platform::ShowMessageId(IDS_SEARCH_BIND_FAILED);
        platform::PostCall(window, [window, created] {
            if (auto* dlg = qobject_cast<CSearchDeviceDialog*>(platform::WindowObject(window)))
                dlg->OnSearchEnded(created);
        });
        return 0;
    }
    SendBroadCast(BuildSearchRequest(localAddress));
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // searchTotalMs caps the whole search, even while answers keep arriving faster than
    // searchQuietMs.
    while (Clock::now() - start < std::chrono::milliseconds(settings.searchTotalMs)) {
        SEARCH_PACKET answer;
        // The empty filter accepts any datagram. The predicate lets stop end the wait early, and
        // any result other than an answer ends the loop.
        const AnswerWait got =
            WaitForAnswer(socket, settings.searchQuietMs, answer, {}, [&stop] { return stop.IsSet(); });
        if (got != AnswerWait::Answer)
            break;
        // The packet is captured by value, so the posted call does not depend on the loop's local.
        platform::PostCall(window, [window, answer] {
            if (auto* dlg = qobject_cast<CSearchDeviceDialog*>(platform::WindowObject(window)))
                dlg->OnAnswer(answer);
        });
    }
    socket.Cleanup();
    platform::PostCall(window, [window] {
        if (auto* dlg = qobject_cast<CSearchDeviceDialog*>(platform::WindowObject(window)))
            dlg->OnSearchEnded(false);
    });
    return 0;
}

void CSearchDeviceDialog::OnAnswer(const SEARCH_PACKET& packet) {
    DEVICE_NODE shown;
    shown.szMAC = MacText(packet.bMAC);
    shown.szIPAddress = AddressText(packet.bIPAddress);
    shown.dwWebPort = packet.wWebPort;
    shown.szNetMask = AddressText(packet.bNetMask);
    shown.szGateway = AddressText(packet.bGateway);
    shown.szDNSServer = AddressText(packet.bDNSServer);
    // The fields show every answer, even a duplicate that AddDevice then drops.
    ShowNode(shown); // the detail fields show the latest answer
    AddDevice(packet);
    update();
}

void CSearchDeviceDialog::OnSearchEnded(bool bindFailed) {
    m_fSearching = false;
    m_captionTimer.stop();
    // The title keeps the stop word until the next search restarts the animation.
    setWindowTitle(m_strStopWord);
    if (bindFailed) {
        m_btnOk->setEnabled(true);
        return;
    }
    m_list->setEnabled(true);
    for (QPushButton* b : {m_btnAgain, m_btnOk, m_btnApply, m_btnReset})
        b->setEnabled(true);
}

void CSearchDeviceDialog::OnCaptionTimer() {
    static const char* const dots[] = {" .", " ..", " ...", " ...."};
    // The counter picks one of four dot suffixes: a counter of 5 gives dots[1], so the title is "
    // Search ..". Only SEARCH AGAIN resets it.
    setWindowTitle(" " + m_strSearchWord + dots[m_nCaptionCounter % 4]);
    ++m_nCaptionCounter;
}

void CSearchDeviceDialog::ShowNode(const DEVICE_NODE& node) {
    m_editMAC->setText(QString::fromStdString(node.szMAC));
    m_editIP->setText(QString::fromStdString(node.szIPAddress));
    m_editNetMask->setText(QString::fromStdString(node.szNetMask));
    m_editGateway->setText(QString::fromStdString(node.szGateway));
    m_editDNS->setText(QString::fromStdString(node.szDNSServer));
    m_editPort->setText(Port(node.dwWebPort));
}

// The newest answer becomes the first row; row r holds key count - 1 - r.
// A datagram repeating a device already listed in this search (same MAC,
// address, port and kind) adds no second row.
void CSearchDeviceDialog::AddDevice(const SEARCH_PACKET& packet) {
    DEVICE_NODE node;
    node.szMAC = MacText(packet.bMAC);
    node.szIPAddress = AddressText(packet.bIPAddress);
    node.dwWebPort = packet.wWebPort;
    node.szGateway = AddressText(packet.bGateway);
    node.szDNSServer = AddressText(packet.bDNSServer);
    node.szNetMask = AddressText(packet.bNetMask);
    node.bDeviceType = NormalizeDeviceKind(packet.bStatus);
    for (const DEVICE_NODE& n : m_nodes)
        if (n.szMAC == node.szMAC && n.szIPAddress == node.szIPAddress && n.dwWebPort == node.dwWebPort &&
            n.bDeviceType == node.bDeviceType)
            return;
    // Keys count up from 0 in arrival order. Since each row goes in at the top, with 3 devices the
    // top row holds key 2 and the bottom row key 0.
    node.iKey = int(m_nodes.size());
    bool previous = false;
    if (g_lpApp) {
        const CSettingRecord& s = g_lpApp->CSettingINI;
        // Only the last two MAC bytes are compared with the stored values of the last connection.
        previous = packet.bMAC[4] == s.m_wLastConnectionMAC1 && packet.bMAC[5] == s.m_wLastConnectionMAC2;
    }
    auto* row = new QTreeWidgetItem;
    row->setText(0, QString::fromStdString(node.szIPAddress));
    row->setText(1, QString::fromStdString(node.szMAC));
    row->setText(2, Port(node.dwWebPort));
    row->setText(3, DeviceKindText(node.bDeviceType));
    row->setText(4, previous ? "PREVIOUS" : "");
    m_list->insertTopLevelItem(0, row);
    // A column too narrow for a text of the list (the longer kind names in
    // this font) widens to it, so that no text is cut; none narrows.
    for (int c = 0; c < m_list->columnCount(); ++c) {
        const int width = m_list->columnWidth(c);
        m_list->resizeColumnToContents(c);
        if (m_list->columnWidth(c) < width)
            m_list->setColumnWidth(c, width);
    }
    // The node is added only after the row, so DeviceCount during the insertion still equals this
    // node's key.
    m_nodes.push_back(node);
}

const DEVICE_NODE* CSearchDeviceDialog::FindDevice(int key) const {
    for (const DEVICE_NODE& n : m_nodes)
        if (n.iKey == key)
            return &n;
    // A key of -1, meaning nothing selected, never matches, because keys start at 0.
    return nullptr;
}

void CSearchDeviceDialog::OnSelectionChanged() {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = m_list->indexOfTopLevelItem(selected.first());
    // This reverses the top-first row order. For example, row 0 of 3 devices gives key 3 - 1 - 0 =
    // 2.
    m_iSelectedKey = DeviceCount() - 1 - row;
    const DEVICE_NODE* node = FindDevice(m_iSelectedKey);
    if (!node) {
        platform::ShowMessageId(IDS_GET_INDEX_ITEM_FAILED);
        return;
    }
    ShowNode(*node);
    // Copies the shown node into the string members, which is the baseline APPLY compares against
    // and RESET DEFAULT sends.
    UpdateData(true);
    for (int id : {IDC_SEARCH_IP, IDC_SEARCH_MAC, IDC_SEARCH_PORT, IDC_SEARCH_NETMASK, IDC_SEARCH_GATEWAY,
                   IDC_SEARCH_DNS})
        Field(id)->setEnabled(true);
}

void CSearchDeviceDialog::OnOK() {
    // Without a selected device there is nothing to hand over: the fields,
    // empty or disabled when nothing answered, are not read back, so their
    // range check cannot hold the operator in a dialog that has no other way
    // out.
    if (!FindDevice(m_iSelectedKey)) {
        done(QDialog::Accepted);
        return;
    }
    if (!UpdateData(true))
        return;
    // The login window reads the address from here and the web port from m_dwWebPort.
    m_strChosenAddress = m_strIPAddress;
    m_fChosen = TRUE;
    done(QDialog::Accepted);
}

void CSearchDeviceDialog::OnSearchAgain() {
    m_list->clear();
    // Keys restart at 0, so the old selection key is cleared too; otherwise it could name a new
    // device.
    m_nodes.clear();
    m_nCaptionCounter = 0;
    m_iSelectedKey = -1;
    StartSearch();
}

void CSearchDeviceDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // swallowed: OK is the way out
        return;
    }
    QDialog::keyPressEvent(event);
}

// Empty, so close requests do nothing; together with the swallowed Escape, this leaves OK as the
// only way to finish.
void CSearchDeviceDialog::reject() {}
