/*
 * Tests the disc-writing dialog through its accessors. Prepare fills the dialog from a source path
 * and a writer list. After OK, the operator's edits come back through DiscName and ChosenWriter.
 * The two checkboxes write straight into g_lpApp->CSettingINI, so each test builds a fresh system
 * object in SetUp and deletes it in TearDown.
 */
#include "services/backup/BackupTestSupport.h"
#include "settings/disc/CWriteCDSettingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class WriteCDSetting : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(NewSystemObject());
    }
    void TearDown() override { DeleteSystemObject(); }
    // Two writers, so index 1 is a valid choice; each Prepare call below passes this list with a
    // count of 2.
    const std::vector<std::string> m_writers{"stdio:/tmp/disc.img", "Image Recorder"};
};

} // namespace

TEST_F(WriteCDSetting, TheNameOnTheDiscIsTheFolderAndTheEditedName) {
    CWriteCDSettingDialog d;
    ASSERT_TRUE(d.Prepare("/home/op/Backup/CH01_0003.dvr", m_writers, 2, 1, 5u << 20));
    d.show();
    EXPECT_EQ(d.WriterBox()->count(), 2);
    EXPECT_EQ(d.FileNameEdit()->text(), "CH01_0003.dvr");
    EXPECT_EQ(d.SourceFile(), "/home/op/Backup/CH01_0003.dvr");
    // The name field is cleared before typing, so the new name replaces the prefilled
    // CH01_0003.dvr rather than being appended to it.
    d.FileNameEdit()->clear();
    QTest::keyClicks(d.FileNameEdit(), "clip.dvr");
    d.WriterBox()->setCurrentIndex(1);
    emit d.WriterBox()->activated(1);
    d.OkButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Only the file part changes: /home/op/Backup/ is kept from the source path and joined to the
    // typed clip.dvr.
    EXPECT_EQ(d.DiscName(), "/home/op/Backup/clip.dvr");
    EXPECT_EQ(d.ChosenWriter(), 1);

    CWriteCDSettingDialog none;
    // With an empty writer list and a count of 0, Prepare reports failure.
    EXPECT_FALSE(none.Prepare("/home/op/Backup/CH01_0003.dvr", {}, 0, 1, 0));
}

TEST_F(WriteCDSetting, CloseDiscIsKeptAndAppendPlayerStartsOffEachTime) {
    g_lpApp->CSettingINI.m_iWriteCDCloseOption = 1;
    {
        CWriteCDSettingDialog d;
        d.Prepare("/b/CH01_0001.dvr", m_writers, 2, 1, 0);
        d.show();
        EXPECT_TRUE(d.CloseDiscBox()->isChecked());
        d.CloseDiscBox()->click();
        EXPECT_EQ(g_lpApp->CSettingINI.m_iWriteCDCloseOption, 0);
        d.AppendPlayerBox()->click();
        EXPECT_EQ(g_lpApp->CSettingINI.m_iAppendPlayerOption, 1);
        EXPECT_TRUE(d.AppendPlayer());
        d.CancelWritingButton()->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    // A new dialog reads the settings again: the close option, cleared by the click above, stays
    // off, while Prepare resets the append-player option to 0 whatever the last dialog left.
    CWriteCDSettingDialog again;
    again.Prepare("/b/CH01_0001.dvr", m_writers, 2, 1, 0);
    again.show();
    EXPECT_FALSE(again.AppendPlayerBox()->isChecked());
    EXPECT_EQ(g_lpApp->CSettingINI.m_iAppendPlayerOption, 0);
    EXPECT_FALSE(again.CloseDiscBox()->isChecked());
}
