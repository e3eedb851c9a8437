// "IPRecord.dat": records kept byte for byte, texts cut on whole characters,
// partial and damaged files.
#include "services/addressbook/IPRecordFile.h"
#include "services/addressbook/IPRecordTestData.h"
#include "support/TempProgramFolder.h"

#include <QString>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <span>
#include <string>

using addressbooktest::Record;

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
    const auto rebuilt = BuildAddressBook(*entries);
    EXPECT_EQ(std::string(rebuilt.begin(), rebuilt.end()), file);
    EXPECT_EQ(DecodeRecordText(utf8), QString::fromUtf8("Zürich"));
    EXPECT_EQ(EncodeRecordText(DecodeRecordText(latin1), latin1), latin1);
    EXPECT_EQ(EncodeRecordText("new", latin1), "new");

    // 126 ASCII bytes and a two-byte character: the character does not fit.
    const std::string longText = std::string(126, 'a') + "\xC3\xBC" + "tail";
    EXPECT_EQ(CutText(longText, 127), std::string(126, 'a'));
    EXPECT_EQ(CutText(std::string(200, 'x'), 127).size(), 127u);
    EXPECT_EQ(CutText("\xFF\xFE" + std::string(200, 'x'), 127).size(), 127u);
    IP_RECORD_ENTRY e;
    e.szComment = std::string(128, 'c');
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
    EXPECT_TRUE(ParseAddressBook({})->empty());
}

// A write that fails part-way (a file-size limit below the new book's size)
// is reported, and the old book stays whole on disk.
TEST(IPRecordFile, AWriteThatFailsPartWayLeavesTheOldBookWhole) {
    testsupport::TempProgramFolder home;
    const std::string old = Record("admin", "10.0.0.9", "office", 8080) + Record("op", "10.0.0.10", "", 80);
    const QString path = QString::fromStdString(home.Write("IPRecord.dat", old));
    std::vector<IP_RECORD_ENTRY> entries(5, IP_RECORD_ENTRY{"viewer", "192.168.1.77", "shop", 8081});
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(WriteAddressBookFile(path, entries) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(home.Read("IPRecord.dat"), old);
    // Without the limit the same book is written whole.
    ASSERT_TRUE(WriteAddressBookFile(path, entries));
    EXPECT_EQ(home.Read("IPRecord.dat").size(), 5 * IP_RECORD_SIZE);
}
