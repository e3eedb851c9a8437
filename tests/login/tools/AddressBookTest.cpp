// The address book dialog over real "IPRecord.dat" files.
#include "login/LoginTestSupport.h"

#include "login/LoginDialog.h"
#include "login/LoginMessages.h"
#include "login/tools/addressbook/CAddressBookDialog.h"
#include "platform/MessageBox.h"
#include "services/addressbook/IPRecordTestData.h"
#include "services/addressbook/IPRecordFile.h"
#include "widgets/CVtxButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using addressbooktest::Record;
using logintest::LoginEnvironment;

namespace {

// Opens the book on the program folder's file; act works on it once it runs.
template <class Act> int RunBook(Act act) {
    CAddressBookDialog book;
    QTimer::singleShot(0, &book, [&] {
        act(book);
        if (book.isVisible())
            book.reject();
    });
    return book.DoModal();
}

} // namespace

TEST(AddressBook, AddEditDeleteAndSelectRoundTripThroughTheFile) {
    LoginEnvironment env(false);
    const std::string file =
        Record("admin", "10.0.0.9", "caf\xE9", 8080) + Record("op", "dvr.local", "yard", 80);
    env.Home().Write("IPRecord.dat", file + "x"); // 801 bytes: the extra byte goes
    int result = RunBook([&](CAddressBookDialog& b) {
        ASSERT_EQ(b.m_iUserNumber, 2);
        EXPECT_EQ(b.SelectedRow(), 1); // the last row
        EXPECT_FALSE(b.ScrollBar()->isEnabled());
        EXPECT_EQ(b.List(IDC_BOOK_PORT_LIST)->item(0)->text(), "8080");
        EXPECT_EQ(b.List(IDC_BOOK_COMMENT_LIST)->item(0)->text(), QString::fromLatin1("caf\xE9"));
        // Adding checks names and port.
        struct Add {
            const char *user, *ip, *port;
            const char* message;
        } adds[] = {{"", "1.2.3.4", "80", "User name & ip address cant be empty,try again"},
                    {"u", "1.2.3.4", "0", "Port number can't be out of range 1 ~ 9999,try again"},
                    {"u", "1.2.3.4", "10000", "Port number can't be out of range 1 ~ 9999,try again"},
                    {"guest", "192.168.1.5", "9999", nullptr}};
        for (const Add& a : adds) {
            env.ClearMessages();
            b.Button(IDC_BOOK_ADD)->click();
            EXPECT_TRUE(b.EditRowShown());
            EXPECT_FALSE(b.Button(IDC_BOOK_SELECT)->isVisibleTo(&b));
            b.Edit(IDC_BOOK_EDIT_USER)->setText(a.user);
            b.Edit(IDC_BOOK_EDIT_IP)->setText(a.ip);
            b.Edit(IDC_BOOK_EDIT_PORT)->setText(a.port);
            b.Button(IDC_BOOK_EDIT_OK)->click();
            EXPECT_FALSE(b.EditRowShown());
            EXPECT_EQ(env.Messages(),
                      a.message ? std::vector<std::string>{a.message} : std::vector<std::string>{});
        }
        ASSERT_EQ(b.m_iUserNumber, 3);
        EXPECT_EQ(b.SelectedRow(), 2);
        // Editing takes any port; the file keeps its low 16 bits.
        b.List(IDC_BOOK_IP_LIST)->setCurrentRow(1);
        EXPECT_EQ(b.SelectedRow(), 1); // the four lists move together
        b.Button(IDC_BOOK_EDIT)->click();
        EXPECT_EQ(b.Edit(IDC_BOOK_EDIT_USER)->text(), "op");
        EXPECT_FALSE(b.List(IDC_BOOK_USER_LIST)->isEnabled());
        b.Edit(IDC_BOOK_EDIT_PORT)->setText("70000");
        b.Button(IDC_BOOK_EDIT_OK)->click();
        EXPECT_EQ(b.m_strPortList[1], "70000");
        // Deleting the first entry selects the last row.
        b.List(IDC_BOOK_USER_LIST)->setCurrentRow(0);
        b.Button(IDC_BOOK_DELETE)->click();
        EXPECT_EQ(b.m_iUserNumber, 2);
        EXPECT_EQ(b.SelectedRow(), 1);
        b.Button(platform::IDOK)->click(); // CANCEL
    });
    EXPECT_EQ(result, 1);
    const std::string written = env.Home().Read("IPRecord.dat");
    ASSERT_EQ(written.size(), 800u);
    EXPECT_EQ(written.substr(0, 400), Record("op", "dvr.local", "yard", WORD(70000 & 0xFFFF)));
    EXPECT_EQ(written.substr(400), Record("guest", "192.168.1.5", "", 9999));

    // SELECT hands the entry over; the book is written back unchanged.
    env.ClearMessages();
    result = RunBook([&](CAddressBookDialog& b) {
        b.List(IDC_BOOK_USER_LIST)->setCurrentRow(1);
        b.Button(IDC_BOOK_SELECT)->click();
    });
    EXPECT_EQ(result, ADDRESS_BOOK_CHOSEN);
    EXPECT_EQ(env.Home().Read("IPRecord.dat"), written);
    EXPECT_TRUE(env.Messages().empty());
}

TEST(AddressBook, EmptyDamagedAndFullBooks) {
    LoginEnvironment env(false);
    // No file: an empty one is made; SELECT asks for an item.
    int result = RunBook([&](CAddressBookDialog& b) {
        EXPECT_EQ(b.m_iUserNumber, 0);
        EXPECT_FALSE(b.ScrollBar()->isEnabled());
        b.Button(IDC_BOOK_SELECT)->click();
        b.Button(IDC_BOOK_EDIT)->click();
        b.Button(IDC_BOOK_DELETE)->click();
    });
    EXPECT_EQ(result, platform::IDCANCEL);
    EXPECT_EQ(env.Messages(), (std::vector<std::string>{"Please select an item", "Please select a setting",
                                                        "Please select a setting"}));
    EXPECT_TRUE(env.Home().Exists("IPRecord.dat"));

    // A wrong marker in the second record: refused whole, file untouched.
    env.ClearMessages();
    const std::string broken = Record("a", "1.1.1.1", "", 80) + Record("b", "2.2.2.2", "", 80, 0x12345678);
    env.Home().Write("IPRecord.dat", broken);
    EXPECT_EQ(RunBook([](CAddressBookDialog&) { FAIL() << "opened a damaged book"; }), ADDRESS_BOOK_FAILED);
    EXPECT_EQ(env.Home().Read("IPRecord.dat"), broken);
    EXPECT_EQ(env.Messages(), std::vector<std::string>{
                                  "The address book \"IPRecord.dat\" is damaged; it was left unchanged."});

    // Ten entries: no scroll bar; eleven: the scroll bar moves the selection.
    for (int count : {10, 11}) {
        std::string book;
        for (int i = 0; i < count; ++i)
            book += Record("u" + std::to_string(i), "10.0.0." + std::to_string(i), "", WORD(80 + i));
        env.Home().Write("IPRecord.dat", book);
        RunBook([&](CAddressBookDialog& b) {
            EXPECT_EQ(b.ScrollBar()->isEnabled(), count == 11);
            EXPECT_EQ(b.ScrollBar()->maximum(), count - 1);
            b.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
            EXPECT_EQ(b.SelectedRow(), count - 1 - 5);
            EXPECT_EQ(b.List(IDC_BOOK_COMMENT_LIST)->currentRow(), count - 6);
        });
    }
}

TEST(AddressBook, TheLoginWindowTakesTheChosenEntry) {
    LoginEnvironment env;
    env.Home().Write("IPRecord.dat", Record("viewer", "192.168.1.77", "shop", 8081));
    LoginDialog login;
    login.m_strUser = "admin";
    login.m_strIPAddress = "127.0.0.1";
    login.m_strPort = "80";
    login.OnInitDialog();
    login.show();
    CVtxButton* address = login.Button(IDC_LOGIN_ADDRESS_BOOK);
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->isEnabled());
    for (bool choose : {false, true}) {
        QTimer::singleShot(0, [choose] {
            auto* book = qobject_cast<CAddressBookDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(book, nullptr);
            if (choose)
                book->Button(IDC_BOOK_SELECT)->click();
            else
                book->reject();
        });
        address->click();
        EXPECT_EQ(login.Edit(IDC_LOGIN_USER)->text(), choose ? "viewer" : "admin");
        EXPECT_EQ(login.Edit(IDC_LOGIN_ADDRESS)->text(), choose ? "192.168.1.77" : "127.0.0.1");
        EXPECT_EQ(login.Edit(IDC_LOGIN_PORT)->text(), choose ? "8081" : "80");
    }
}
