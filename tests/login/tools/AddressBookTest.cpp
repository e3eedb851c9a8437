// "IPRecord.dat" and the address book dialog over real files.
#include "login/LoginTestSupport.h"

#include "login/LoginDialog.h"
#include "login/LoginMessages.h"
#include "login/tools/addressbook/CAddressBookDialog.h"
#include "login/tools/addressbook/IPRecordFile.h"
#include "platform/MessageBox.h"
#include "widgets/CVtxButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TempProgramFolder.h"

using logintest::LoginEnvironment;

namespace {

// Builds one zero-filled record of IP_RECORD_SIZE bytes with a 4-byte marker before each text:
// user marker at 0 and text at 4, ip marker at 132 and text at 136, comment marker at 264 and text
// at 268, and the port little-endian at 396 and 397. ipMarker lets a test write a wrong marker.
std::string Record(const std::string& user, const std::string& ip, const std::string& comment, WORD port,
                   DWORD ipMarker = IP_RECORD_CHECK_IP) {
    std::string r(IP_RECORD_SIZE, '\0');
    // Stores v little-endian, low byte first.
    auto put32 = [&](size_t at, DWORD v) {
        for (int i = 0; i < 4; ++i)
            r[at + size_t(i)] = char(v >> (8 * i));
    };
    put32(0, IP_RECORD_CHECK_USER);
    // Texts are written without a terminator; the zero fill after them ends each one.
    r.replace(4, user.size(), user);
    put32(132, ipMarker);
    r.replace(136, ip.size(), ip);
    put32(264, IP_RECORD_CHECK_COMMENT);
    r.replace(268, comment.size(), comment);
    r[396] = char(port & 0xFF);
    r[397] = char(port >> 8);
    return r;
}

// Opens the book on the program folder's file; act works on it once it runs.
template <class Act> int RunBook(Act act) {
    CAddressBookDialog book;
    // A zero delay runs act once DoModal's loop is running, and reject then ends DoModal if act
    // left the book open.
    QTimer::singleShot(0, &book, [&] {
        act(book);
        if (book.isVisible())
            book.reject();
    });
    return book.DoModal();
}

} // namespace

TEST(IPRecordFile, RecordsKeepTheirBytesAndTextsAreCutOnWholeCharacters) {
    const std::string latin1 = "caf\xE9";     // not UTF-8: kept byte for byte
    const std::string utf8 = "Z\xC3\xBCrich"; // "Zürich"
    const std::string file = Record("admin", "10.0.0.9", latin1, 8080) + Record("op", "dvr.local", utf8, 80);
    const auto entries =
        ParseAddressBook(std::span<const BYTE>(reinterpret_cast<const BYTE*>(file.data()), file.size()));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].szComment, latin1);
    EXPECT_EQ((*entries)[1].wPort, 80);
    // Parsing and rebuilding gives back the file byte for byte, including the non-UTF-8 comment.
    const auto rebuilt = BuildAddressBook(*entries);
    EXPECT_EQ(std::string(rebuilt.begin(), rebuilt.end()), file);
    EXPECT_EQ(DecodeRecordText(utf8), QString::fromUtf8("Zürich"));
    // With the old bytes as reference, unchanged text is encoded back to them, while changed text
    // ("new") is encoded fresh.
    EXPECT_EQ(EncodeRecordText(DecodeRecordText(latin1), latin1), latin1);
    EXPECT_EQ(EncodeRecordText("new", latin1), "new");

    // 126 ASCII bytes and a two-byte character: the character does not fit.
    const std::string longText = std::string(126, 'a') + "\xC3\xBC" + "tail";
    // A cut at 127 bytes would split the two-byte character, so it is dropped whole and 126 bytes
    // are left.
    EXPECT_EQ(CutText(longText, 127), std::string(126, 'a'));
    EXPECT_EQ(CutText(std::string(200, 'x'), 127).size(), 127u);
    // Bytes that are not valid UTF-8 are still cut to exactly 127.
    EXPECT_EQ(CutText("\xFF\xFE" + std::string(200, 'x'), 127).size(), 127u);
    IP_RECORD_ENTRY e;
    e.szComment = std::string(128, 'c');
    // A 128-character comment keeps 127 bytes, and the byte after them is zero.
    const auto one = BuildAddressBook({e});
    EXPECT_EQ(one[268 + 126], 'c');
    EXPECT_EQ(one[268 + 127], 0);

    // A partial record at the end is ignored; a wrong marker refuses the whole file.
    const std::string partial = file + "x";
    EXPECT_EQ(
        ParseAddressBook(std::span<const BYTE>(reinterpret_cast<const BYTE*>(partial.data()), partial.size()))
            ->size(),
        2u);
    const std::string broken = Record("a", "b", "", 1) + Record("a", "b", "", 1, 0x4C4C4C4D);
    EXPECT_FALSE(
        ParseAddressBook(std::span<const BYTE>(reinterpret_cast<const BYTE*>(broken.data()), broken.size())));
    // An empty input is an empty book, not a failure.
    EXPECT_TRUE(ParseAddressBook({})->empty());
}

// A write that fails part-way (a file-size limit below the new book's size)
// is reported, and the old book stays whole on disk.
TEST(IPRecordFile, AWriteThatFailsPartWayLeavesTheOldBookWhole) {
    testsupport::TempProgramFolder home;
    const std::string old = Record("admin", "10.0.0.9", "office", 8080) + Record("op", "10.0.0.10", "", 80);
    const QString path = QString::fromStdString(home.Write("IPRecord.dat", old));
    std::vector<IP_RECORD_ENTRY> entries(5, IP_RECORD_ENTRY{"viewer", "192.168.1.77", "shop", 8081});
    // Forked so the file-size limit and the ignored signal affect only the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        // 1000 bytes is below the 2000 of five 400-byte records, so the write fails part-way.
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(WriteAddressBookFile(path, entries) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The child's exit status carries the write result: 1 means it reported failure.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(home.Read("IPRecord.dat"), old);
    // Without the limit the same book is written whole.
    ASSERT_TRUE(WriteAddressBookFile(path, entries));
    EXPECT_EQ(home.Read("IPRecord.dat").size(), 5 * IP_RECORD_SIZE);
}

TEST(AddressBook, AddEditDeleteAndSelectRoundTripThroughTheFile) {
    LoginEnvironment env(false);
    const std::string file =
        Record("admin", "10.0.0.9", "caf\xE9", 8080) + Record("op", "dvr.local", "yard", 80);
    // 801 bytes is two records plus one stray byte, which must not become an entry.
    env.Home().Write("IPRecord.dat", file + "x"); // 801 bytes: the extra byte goes
    int result = RunBook([&](CAddressBookDialog& b) {
        ASSERT_EQ(b.m_iUserNumber, 2);
        // When the book opens, the last row is selected, and two entries leave the scroll bar
        // disabled.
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
            // SELECT is hidden while the edit row is shown, and the row closes after OK even when
            // the input is refused.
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
        // Choosing a row in the IP list moves the selection of all four lists.
        EXPECT_EQ(b.SelectedRow(), 1); // the four lists move together
        b.Button(IDC_BOOK_EDIT)->click();
        EXPECT_EQ(b.Edit(IDC_BOOK_EDIT_USER)->text(), "op");
        // The user list is disabled while an entry is being edited.
        EXPECT_FALSE(b.List(IDC_BOOK_USER_LIST)->isEnabled());
        b.Edit(IDC_BOOK_EDIT_PORT)->setText("70000");
        b.Button(IDC_BOOK_EDIT_OK)->click();
        // Editing keeps 70000 as typed, while the file below stores 70000 & 0xFFFF.
        EXPECT_EQ(b.m_strPortList[1], "70000");
        // Deleting the first entry selects the last row.
        b.List(IDC_BOOK_USER_LIST)->setCurrentRow(0);
        // Deletes "admin", leaving "op" and "guest".
        b.Button(IDC_BOOK_DELETE)->click();
        EXPECT_EQ(b.m_iUserNumber, 2);
        EXPECT_EQ(b.SelectedRow(), 1);
        b.Button(platform::IDOK)->click(); // CANCEL
    });
    // Closing through this button makes DoModal return 1, and the edited book is written out.
    EXPECT_EQ(result, 1);
    const std::string written = env.Home().Read("IPRecord.dat");
    ASSERT_EQ(written.size(), 800u);
    EXPECT_EQ(written.substr(0, 400), Record("op", "dvr.local", "yard", WORD(70000 & 0xFFFF)));
    // The added entry is written with an empty comment, since adding sets no comment.
    EXPECT_EQ(written.substr(400), Record("guest", "192.168.1.5", "", 9999));

    // SELECT hands the entry over; the book is written back unchanged.
    env.ClearMessages();
    result = RunBook([&](CAddressBookDialog& b) {
        b.List(IDC_BOOK_USER_LIST)->setCurrentRow(1);
        b.Button(IDC_BOOK_SELECT)->click();
    });
    // SELECT closes the book with ADDRESS_BOOK_CHOSEN and still writes the same two records back.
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
    // One message each from SELECT, EDIT and DELETE, in that order, because nothing is selected.
    EXPECT_EQ(env.Messages(), (std::vector<std::string>{"Please select an item", "Please select a setting",
                                                        "Please select a setting"}));
    EXPECT_TRUE(env.Home().Exists("IPRecord.dat"));

    // A wrong marker in the second record: refused whole, file untouched.
    env.ClearMessages();
    const std::string broken = Record("a", "1.1.1.1", "", 80) + Record("b", "2.2.2.2", "", 80, 0x12345678);
    env.Home().Write("IPRecord.dat", broken);
    // act must never run: the damaged book is refused before its loop starts, and DoModal returns
    // ADDRESS_BOOK_FAILED.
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
            // Ten entries fit without the bar, which is enabled only for eleven; its maximum is
            // always the last row.
            EXPECT_EQ(b.ScrollBar()->isEnabled(), count == 11);
            EXPECT_EQ(b.ScrollBar()->maximum(), count - 1);
            // One page step up from the last row selects five rows earlier, for example row 10 to
            // row 5 with eleven entries, and the comment list follows.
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
        // Queued with no context object, so it runs inside the modal loop that click() below
        // enters, and finds the book as the active modal widget.
        QTimer::singleShot(0, [choose] {
            auto* book = qobject_cast<CAddressBookDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(book, nullptr);
            if (choose)
                book->Button(IDC_BOOK_SELECT)->click();
            else
                book->reject();
        });
        address->click();
        // Rejecting leaves the login fields as they were, while SELECT fills the user, address and
        // port from the chosen entry.
        EXPECT_EQ(login.Edit(IDC_LOGIN_USER)->text(), choose ? "viewer" : "admin");
        EXPECT_EQ(login.Edit(IDC_LOGIN_ADDRESS)->text(), choose ? "192.168.1.77" : "127.0.0.1");
        EXPECT_EQ(login.Edit(IDC_LOGIN_PORT)->text(), choose ? "8081" : "80");
    }
}
