// The address book, "IP Address Book": the devices an operator connects to,
// each a user name, an address, a web port and a comment, kept in
// "IPRecord.dat" in the program folder. ADD, EDIT and DELETE change the book;
// SELECT ends the dialog with 100 and hands the entry to the login window.
// The whole book is written back when the dialog goes, whatever its result.
#pragma once

#include "services/addressbook/IPRecordFile.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

constexpr int IDD_ADDRESS_BOOK = 247;
constexpr int IDC_BOOK_USER_LIST = 1232;
constexpr int IDC_BOOK_IP_LIST = 1233;
constexpr int IDC_BOOK_PORT_LIST = 1242;
constexpr int IDC_BOOK_COMMENT_LIST = 1235;
constexpr int IDC_BOOK_SCROLL = 1234;
constexpr int IDC_BOOK_EDIT_USER = 1238;
constexpr int IDC_BOOK_EDIT_IP = 1042;
constexpr int IDC_BOOK_EDIT_PORT = 1240;
constexpr int IDC_BOOK_EDIT_COMMENT = 1239;
constexpr int IDC_BOOK_EDIT_OK = 1244;
constexpr int IDC_BOOK_ADD = 1118;
constexpr int IDC_BOOK_EDIT = 1119;
constexpr int IDC_BOOK_DELETE = 1117;
constexpr int IDC_BOOK_SELECT = 1029;
constexpr int ADDRESS_BOOK_CHOSEN = 100;
constexpr int ADDRESS_BOOK_FAILED = -1;

class CAddressBookDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CAddressBookDialog(QWidget* parent = nullptr);
    ~CAddressBookDialog() override; // writes the book back

    // OnInitDialog, then the modal loop: 100 (an entry chosen), 1 (CANCEL),
    // 2 (closed) or -1 (the file cannot be used; nothing is written).
    int DoModal();
    bool OnInitDialog();

    // The chosen entry, after 100.
    QString m_strChosenUser, m_strChosenAddress, m_strChosenComment;
    int m_iChosenPort = 0;

    // The book: four parallel lists of equal length.
    QStringList m_strUserList, m_strIPList, m_strCommentList, m_strPortList;
    int m_iUserNumber = 0;
    // The edit row and its mode (1 adding, 2 editing).
    int m_fAddMode = 0;

    void reject() override; // Esc and the close box: 2
    void OnAdd();
    void OnEditButton();
    void OnEditOk();
    void OnDelete();
    void OnSelect();
    // The scroll bar moved to position: that row is selected in all four lists.
    void OnVScroll(int position);

    QListWidget* List(int controlId) const;
    QLineEdit* Edit(int controlId) const;
    QPushButton* Button(int controlId) const;
    QScrollBar* ScrollBar() const { return m_scroll; }
    bool EditRowShown() const { return m_fEditRowShown; }
    int SelectedRow() const;


  private:
    void SelectRow(int row);
    void ShowEditRow(bool show);
    void UpdateScrollBar(int position, bool enable);
    void AppendEntry(const QString& user, const QString& address, const QString& comment, const QString& port,
                     const IP_RECORD_ENTRY& original);
    void WriteBack();

    QListWidget* m_lists[4] = {};
    QScrollBar* m_scroll = nullptr;
    QLineEdit* m_editUser = nullptr;
    QLineEdit* m_editIP = nullptr;
    QLineEdit* m_editPort = nullptr;
    QLineEdit* m_editComment = nullptr;
    QPushButton* m_btnEditOk = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnEdit = nullptr;
    QPushButton* m_btnDelete = nullptr;
    QPushButton* m_btnSelect = nullptr;
    QPushButton* m_btnCancel = nullptr;
    bool m_fEditRowShown = false;
    bool m_fInitialised = false;
    bool m_fFileOpen = false; // read whole: written back when the dialog goes
    int m_iInitResult = 0;
    bool m_fSyncing = false;
    QString m_strPath;
    // The file's own bytes of each entry, so that an unchanged text is
    // written back exactly as it was read.
    std::vector<IP_RECORD_ENTRY> m_original;
};
