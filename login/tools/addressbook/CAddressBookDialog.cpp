/*
 * Runs the address book window. It shows four side-by-side lists kept on the same row by one
 * shared scroll bar, and an edit row that takes the place of the main buttons while an entry is
 * added or edited. OnInitDialog reads the file once, and AppendEntry fills the parallel string
 * lists, the list widgets and m_original together. Every later change edits all of these at the
 * same index. m_fSyncing stops the widgets' own change signals from calling SelectRow again while
 * rows are moved in code.
 */
#include "login/tools/addressbook/CAddressBookDialog.h"

#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "res/strings/MessageIds.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

constexpr int kScrollFrom = 11; // entries from which the scroll bar is enabled
constexpr int kPageStep = 5;
constexpr int kUserMax = 15;
constexpr int kTextMax = 127;
constexpr int kPortDigitsMax = 9;
constexpr unsigned kDamagedId = 8777;
constexpr unsigned kCannotOpenId = 8778;
constexpr unsigned kCannotSaveId = 8779;

// Parses the port text as a 64-bit number and keeps its low 16 bits. Text with no leading digits
// gives 0, and "70000" is stored as 4464.
WORD PortWord(const QString& text) {
    return WORD(std::strtoll(text.toStdString().c_str(), nullptr, 10) & 0xFFFF);
}

} // namespace

CAddressBookDialog::CAddressBookDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("IP Address Book");
    // Object names carry the control numbers, so List, Edit and Button can find a widget by its
    // id.
    setObjectName(QString("IDD_%1").arg(IDD_ADDRESS_BOOK));
    m_strPath = QString::fromStdString(platform::ProgramFile("IPRecord.dat"));

    auto* grid = new QGridLayout;
    const std::pair<int, const char*> columns[] = {{IDC_BOOK_USER_LIST, "User"},
                                                   {IDC_BOOK_IP_LIST, "IP Address"},
                                                   {IDC_BOOK_PORT_LIST, "Port"},
                                                   {IDC_BOOK_COMMENT_LIST, "Comment"}};
    for (int i = 0; i < 4; ++i) {
        auto* list = new QListWidget(this);
        list->setObjectName(QString::number(columns[i].first));
        // Each list's own scroll bars are hidden, and the shared bar at the right moves all four
        // lists together.
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_lists[i] = list;
        grid->addWidget(new QLabel(columns[i].second, this), 0, i);
        grid->addWidget(list, 1, i);
        // Picking a row in any list selects it in all four; row -1 is ignored, which is what a
        // list reports once it has been emptied.
        connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
            if (!m_fSyncing && row >= 0)
                SelectRow(row);
        });
    }
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 3);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QString::number(IDC_BOOK_SCROLL));
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(kPageStep);
    grid->addWidget(m_scroll, 1, 4);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int position) {
        if (!m_fSyncing)
            OnVScroll(position);
    });

    auto edit = [this](int id, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        e->setMaxLength(maxLength);
        return e;
    };
    m_editUser = edit(IDC_BOOK_EDIT_USER, kUserMax);
    m_editIP = edit(IDC_BOOK_EDIT_IP, kTextMax);
    m_editPort = edit(IDC_BOOK_EDIT_PORT, kPortDigitsMax);
    // Only digits are let in, so the text parses as a whole number; an empty field parses as 0.
    m_editPort->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_editPort));
    m_editComment = edit(IDC_BOOK_EDIT_COMMENT, kTextMax);
    auto button = [this](int id, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        return b;
    };
    m_btnEditOk = button(IDC_BOOK_EDIT_OK, "OK");
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(m_editUser, 2);
    editRow->addWidget(m_editIP, 3);
    editRow->addWidget(m_editPort, 1);
    editRow->addWidget(m_editComment, 3);
    editRow->addWidget(m_btnEditOk);

    m_btnAdd = button(IDC_BOOK_ADD, "ADD");
    m_btnEdit = button(IDC_BOOK_EDIT, "EDIT");
    m_btnDelete = button(IDC_BOOK_DELETE, "DELETE");
    m_btnSelect = button(IDC_BOOK_SELECT, "SELECT");
    // CANCEL uses IDOK's id and ends the dialog with IDOK. Esc and the close box go through reject
    // instead.
    m_btnCancel = button(platform::IDOK, "CANCEL");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_btnAdd, m_btnEdit, m_btnDelete, m_btnSelect})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(editRow);
    layout->addLayout(buttons);
    resize(560, 340);

    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnEdit, &QPushButton::clicked, this, [this] { OnEditButton(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_btnSelect, &QPushButton::clicked, this, [this] { OnSelect(); });
    connect(m_btnEditOk, &QPushButton::clicked, this, [this] { OnEditOk(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { done(platform::IDOK); });
}

CAddressBookDialog::~CAddressBookDialog() {
    // Runs however the dialog ended, including after SELECT, so a chosen entry is also saved
    // together with every change made before it.
    WriteBack();
}

int CAddressBookDialog::DoModal() {
    OnInitDialog();
    // When the file cannot be opened or is damaged, the modal loop never runs and m_fFileOpen
    // stays false, so the destructor writes nothing.
    if (m_iInitResult == ADDRESS_BOOK_FAILED)
        return ADDRESS_BOOK_FAILED;
    return exec();
}

bool CAddressBookDialog::OnInitDialog() {
    // A second call returns the first result without reading the file again.
    if (m_fInitialised)
        return m_iInitResult != ADDRESS_BOOK_FAILED;
    m_fInitialised = true;
    ShowEditRow(false);
    // The bar is reset and disabled before the read, so a book that is empty or fails to load
    // leaves no usable bar.
    UpdateScrollBar(0, false);
    std::vector<IP_RECORD_ENTRY> entries;
    switch (ReadAddressBookFile(m_strPath, entries)) {
    case AddressBookRead::CannotOpen:
        platform::ShowMessageId(kCannotOpenId);
        m_iInitResult = ADDRESS_BOOK_FAILED;
        return false;
    case AddressBookRead::Damaged:
        // Refused whole; the file keeps its contents.
        platform::ShowMessageId(kDamagedId);
        m_iInitResult = ADDRESS_BOOK_FAILED;
        return false;
    case AddressBookRead::Ok:
        break;
    }
    m_fFileOpen = true;
    for (const IP_RECORD_ENTRY& e : entries)
        AppendEntry(DecodeRecordText(e.szUserName), DecodeRecordText(e.szIPAddress),
                    DecodeRecordText(e.szComment), QString::number(e.wPort), e);
    if (m_iUserNumber > 0) {
        // The last entry starts out selected, and the bar is enabled from kScrollFrom entries on.
        // For example, 11 entries give a range of 0 to 10 with the bar enabled, while 10 entries
        // leave it disabled.
        UpdateScrollBar(m_iUserNumber - 1, m_iUserNumber >= kScrollFrom);
        SelectRow(m_iUserNumber - 1);
    }
    return true;
}

void CAddressBookDialog::reject() {
    done(platform::IDCANCEL);
}

QListWidget* CAddressBookDialog::List(int id) const {
    // Looks up a list by the control id stored as its object name; an unknown id gives null.
    for (QListWidget* l : m_lists)
        if (l->objectName() == QString::number(id))
            return l;
    return nullptr;
}

QLineEdit* CAddressBookDialog::Edit(int id) const {
    for (QLineEdit* e : {m_editUser, m_editIP, m_editPort, m_editComment})
        if (e->objectName() == QString::number(id))
            return e;
    return nullptr;
}

QPushButton* CAddressBookDialog::Button(int id) const {
    for (QPushButton* b : {m_btnEditOk, m_btnAdd, m_btnEdit, m_btnDelete, m_btnSelect, m_btnCancel})
        if (b->objectName() == QString::number(id))
            return b;
    return nullptr;
}

int CAddressBookDialog::SelectedRow() const {
    // The first list stands for the selection, because SelectRow keeps all four lists on the same
    // row.
    return m_lists[0]->currentRow();
}

void CAddressBookDialog::AppendEntry(const QString& user, const QString& address, const QString& comment,
                                     const QString& port, const IP_RECORD_ENTRY& original) {
    m_strUserList << user;
    m_strIPList << address;
    m_strCommentList << comment;
    m_strPortList << port;
    // m_original grows at the same index so that WriteBack can pair each row with its file record;
    // OnEditOk passes an empty record for a new entry.
    m_original.push_back(original);
    m_lists[0]->addItem(user);
    m_lists[1]->addItem(address);
    m_lists[2]->addItem(port);
    m_lists[3]->addItem(comment);
    ++m_iUserNumber;
}

void CAddressBookDialog::SelectRow(int row) {
    if (row < 0 || row >= m_iUserNumber)
        return;
    // While this is set, the currentRowChanged and valueChanged handlers do nothing, which keeps
    // SelectRow from running once for each list it moves.
    m_fSyncing = true;
    for (QListWidget* l : m_lists)
        l->setCurrentRow(row);
    m_scroll->setValue(row);
    m_fSyncing = false;
    // This only ever enables the bar; disabling it is left to UpdateScrollBar.
    if (m_iUserNumber >= kScrollFrom)
        m_scroll->setEnabled(true);
}

void CAddressBookDialog::UpdateScrollBar(int position, bool enable) {
    m_fSyncing = true;
    // The range runs up to the row count minus one and never below 0, so a scroll position is
    // always a row index.
    m_scroll->setRange(0, std::max(0, m_iUserNumber - 1));
    m_scroll->setValue(position);
    m_fSyncing = false;
    m_scroll->setEnabled(enable);
}

void CAddressBookDialog::OnVScroll(int position) {
    // Keeps the position inside the rows: with 3 entries, a position of 7 selects row 2.
    SelectRow(std::clamp(position, 0, std::max(0, m_iUserNumber - 1)));
}

void CAddressBookDialog::ShowEditRow(bool show) {
    m_fEditRowShown = show;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_editUser, m_editIP, m_editPort, m_editComment, m_btnEditOk})
        w->setVisible(show);
    for (QPushButton* b : {m_btnAdd, m_btnDelete, m_btnSelect, m_btnCancel, m_btnEdit})
        b->setVisible(!show);
    // Enter in the edit row stores it instead of ending the dialog.
    m_btnEditOk->setDefault(show);
    m_btnCancel->setDefault(!show);
}

void CAddressBookDialog::OnAdd() {
    m_fAddMode = 1;
    ShowEditRow(true);
    m_editUser->setFocus();
}

void CAddressBookDialog::OnEditButton() {
    const int row = SelectedRow();
    if (row < 0) {
        platform::ShowMessageId(IDS_SELECT_SETTING);
        return;
    }
    m_fAddMode = 2;
    m_editUser->setText(m_strUserList[row]);
    m_editIP->setText(m_strIPList[row]);
    // The stored port is parsed again with toInt, so a text that is not a number shows as 0.
    m_editPort->setText(QString::number(m_strPortList[row].toInt()));
    m_editComment->setText(m_strCommentList[row]);
    ShowEditRow(true);
    // The lists are disabled while editing, so the selected row, which OnEditOk writes into,
    // cannot move.
    for (QListWidget* l : m_lists)
        l->setEnabled(false);
}

void CAddressBookDialog::OnEditOk() {
    const QString user = m_editUser->text();
    const QString address = m_editIP->text();
    const QString comment = m_editComment->text();
    const int port = m_editPort->text().toInt();
    // The edit row is hidden first, so every path below, including the refusals, leaves it closed.
    ShowEditRow(false);
    // Editing stores the values without the empty-field and port-range checks that adding applies.
    if (m_fAddMode == 2) {
        const int row = SelectedRow();
        for (QListWidget* l : m_lists)
            l->setEnabled(true);
        if (row < 0)
            return;
        m_strUserList[row] = user;
        m_strIPList[row] = address;
        m_strCommentList[row] = comment;
        m_strPortList[row] = QString::number(port);
        m_lists[0]->item(row)->setText(user);
        m_lists[1]->item(row)->setText(address);
        m_lists[2]->item(row)->setText(m_strPortList[row]);
        m_lists[3]->item(row)->setText(comment);
        SelectRow(row);
        return;
    }
    if (user.isEmpty() || address.isEmpty()) {
        platform::ShowMessageId(IDS_NAME_AND_ADDRESS_EMPTY);
        return;
    }
    // An empty port field parses as 0 and is refused here, as is 10000.
    if (port < 1 || port > 9999) {
        platform::ShowMessageId(IDS_PORT_OUT_OF_RANGE);
        return;
    }
    AppendEntry(user, address, comment, QString::number(port), IP_RECORD_ENTRY{});
    UpdateScrollBar(m_iUserNumber - 1, m_iUserNumber >= kScrollFrom);
    SelectRow(m_iUserNumber - 1);
}

void CAddressBookDialog::OnDelete() {
    const int row = SelectedRow();
    if (row < 0) {
        platform::ShowMessageId(IDS_SELECT_SETTING);
        return;
    }
    // Taking an item out moves each list's current row; m_fSyncing keeps those signals from
    // selecting a row whose strings are about to be removed.
    m_fSyncing = true;
    for (QListWidget* l : m_lists)
        delete l->takeItem(row);
    m_fSyncing = false;
    m_strUserList.removeAt(row);
    m_strIPList.removeAt(row);
    m_strCommentList.removeAt(row);
    m_strPortList.removeAt(row);
    m_original.erase(m_original.begin() + row);
    --m_iUserNumber;
    // After a delete, the selection moves to the last entry, not to the neighbour of the one
    // removed.
    if (m_iUserNumber > 0) {
        UpdateScrollBar(m_iUserNumber - 1, m_iUserNumber >= kScrollFrom);
        SelectRow(m_iUserNumber - 1);
    } else {
        UpdateScrollBar(0, false);
    }
}

void CAddressBookDialog::OnSelect() {
    const int row = SelectedRow();
    if (row < 0) {
        platform::ShowMessageId(IDS_SELECT_ITEM);
        return;
    }
    if (m_iUserNumber == 0) {
        platform::ShowMessageId(IDS_NOTHING_SELECTED);
        done(ADDRESS_BOOK_FAILED);
        return;
    }
    m_strChosenUser = m_strUserList[row];
    m_strChosenComment = m_strCommentList[row];
    m_strChosenAddress = m_strIPList[row];
    // A port the user typed in an edit was stored through QString::number, so this reads the same
    // number back.
    m_iChosenPort = m_strPortList[row].toInt();
    done(ADDRESS_BOOK_CHOSEN);
}

void CAddressBookDialog::WriteBack() {
    if (!m_fFileOpen)
        return;
    // The flag is cleared first, so a second call writes nothing.
    m_fFileOpen = false;
    std::vector<IP_RECORD_ENTRY> entries;
    for (int i = 0; i < m_iUserNumber; ++i) {
        const IP_RECORD_ENTRY& o = m_original[size_t(i)];
        IP_RECORD_ENTRY e;
        e.szUserName = EncodeRecordText(m_strUserList[i], o.szUserName);
        e.szIPAddress = EncodeRecordText(m_strIPList[i], o.szIPAddress);
        e.szComment = EncodeRecordText(m_strCommentList[i], o.szComment);
        e.wPort = PortWord(m_strPortList[i]);
        entries.push_back(std::move(e));
    }
    // A failed write only shows a message, and the book held in memory goes with the dialog.
    if (!WriteAddressBookFile(m_strPath, entries))
        platform::ShowMessageId(kCannotSaveId);
}
