// The folder picker against real folders in a temporary directory.
#include "widgets/CDlgGetPath.h"

#include "platform/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <ostream>

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// tmp/Archive/{2024,2025}, tmp/Backup, tmp/BACKUP, tmp/empty, tmp/notes.txt
struct Folders {
    QTemporaryDir dir;
    QString root;
    Folders() {
        // canonicalPath resolves any symbolic links in the temporary path, so paths the dialog
        // builds compare equal to root.
        root = QDir(dir.path()).canonicalPath();
        // Backup and BACKUP can exist side by side only on a case-sensitive file system, and the
        // listing test depends on both being there.
        for (const char* f : {"Archive/2024", "Archive/2025", "Backup", "BACKUP", "empty"})
            QDir(root).mkpath(f);
        QFile file(root + "/notes.txt");
        // Opening for writing creates notes.txt empty. Because it is a file, it must not appear
        // among the folders.
        file.open(QIODevice::WriteOnly);
    }
};

QStringList ChildTexts(const QTreeWidgetItem* item) {
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

// Runs the picker modally; act works on it once it is open.
template <class Act> int RunModal(CDlgGetPath& dlg, Act act) {
    // The zero-delay timer fires only once DoModal's event loop is running, so act sees the dialog
    // open.
    QTimer::singleShot(0, &dlg, [&] {
        act(dlg);
        // If act did not close the dialog, reject ends the modal loop so the test does not hang.
        if (dlg.isVisible()) // a failed check returned early
            dlg.reject();
    });
    return dlg.DoModal();
}

} // namespace

TEST(CDlgGetPath, OkWithoutASelectionReturnsThePresetUnchanged) {
    Folders f;
    // The presets include a trailing slash, a relative path and an empty string. With nothing
    // selected, OK hands each one back exactly as given.
    for (const QString& preset : {f.root, f.root + "/", QString("relative/path"), QString()}) {
        CDlgGetPath dlg;
        dlg.SetPath(preset);
        EXPECT_EQ(RunModal(dlg, [](CDlgGetPath& d) { d.OkButton()->click(); }), platform::IDOK);
        EXPECT_EQ(dlg.GetPath(), preset);
        EXPECT_TRUE(dlg.Tree()->selectedItems().isEmpty());
    }
}

TEST(CDlgGetPath, OpensAtThePresetAndReturnsTheChosenFolderWithAFinalSlash) {
    Folders f;
    CDlgGetPath dlg;
    dlg.SetPath(f.root);
    const int result = RunModal(dlg, [&](CDlgGetPath& d) {
        QTreeWidgetItem* here = d.FindItem(f.root);
        ASSERT_NE(here, nullptr);
        // Folders only, in name order, upper and lower case kept apart.
        EXPECT_EQ(ChildTexts(here), (QStringList{"Archive", "BACKUP", "Backup", "empty"}));
        QTreeWidgetItem* archive = d.FindItem(f.root + "/Archive");
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(archive->childCount(), 0); // listed only when opened
        archive->setExpanded(true);
        EXPECT_EQ(ChildTexts(archive), (QStringList{"2024", "2025"}));
        EXPECT_TRUE(archive->isSelected()); // opening a folder selects it
        d.Tree()->setCurrentItem(d.FindItem(f.root + "/Archive/2025"));
        EXPECT_TRUE(d.OkButton()->isEnabled());
        d.OkButton()->click();
    });
    EXPECT_EQ(result, platform::IDOK);
    // The chosen folder comes back with a trailing slash even though the preset had none.
    EXPECT_EQ(dlg.GetPath(), f.root + "/Archive/2025/");
}

TEST(CDlgGetPath, AFolderWithoutSubfoldersLosesItsExpandButton) {
    Folders f;
    QDir(f.root).mkpath("locked/inside");
    // Clearing every permission bit makes locked unlistable for ordinary users. lockedIsLocked
    // tells the loop whether the empty-listing checks can apply to it.
    QFile::setPermissions(f.root + "/locked", QFile::Permissions());
    const bool lockedIsLocked = !QDir(f.root + "/locked").isReadable(); // not as root
    CDlgGetPath dlg;
    dlg.SetPath(f.root + "/");
    RunModal(dlg, [&](CDlgGetPath& d) {
        for (const char* name : {"/empty", "/locked"}) {
            QTreeWidgetItem* item = d.FindItem(f.root + name);
            ASSERT_NE(item, nullptr);
            // Every folder shows the expand indicator before it is opened, because subfolders are
            // only listed on expansion. Expanding one with nothing listable removes the indicator.
            EXPECT_EQ(item->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
            item->setExpanded(true);
            if (QString(name) == "/locked" && !lockedIsLocked)
                continue;
            EXPECT_EQ(item->childCount(), 0) << name;
            EXPECT_EQ(item->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator) << name;
        }
        d.reject();
    });
    // Permissions are given back so QTemporaryDir can delete the folder.
    QFile::setPermissions(f.root + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(CDlgGetPath, TheRootsAreTheRootFolderTheHomeFolderAndMountedVolumes) {
    // '/' must come first, no /proc or /sys mount may appear, and the home folder must be listed
    // whenever it exists.
    const auto roots = CDlgGetPath::RootFolders();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots[0].path, "/");
    bool home = false;
    for (const auto& r : roots) {
        EXPECT_FALSE(r.path.startsWith("/proc") || r.path.startsWith("/sys")) << r.path.toStdString();
        home = home || r.path == QDir::homePath();
    }
    EXPECT_TRUE(home || !QDir(QDir::homePath()).exists());
    CDlgGetPath dlg;
    // OnInitDialog adds one top-level item per root, in the same order as RootFolders.
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.Tree()->topLevelItemCount(), int(roots.size()));
    EXPECT_EQ(dlg.GetItemPath(dlg.Tree()->topLevelItem(0)), "/");
    // Cancel keeps the caller away from the path.
    EXPECT_EQ(RunModal(dlg, [](CDlgGetPath& d) { d.reject(); }), platform::IDCANCEL);

    // VolumeImage picks an icon from the mount point and the file-system type: local disk,
    // removable, network share (cifs, nfs4), optical, or RAM-backed.
    struct Case {
        const char* mount;
        const char* fs;
        int image;
    } cases[] = {
        {"/", "ext4", CDlgGetPath::FixedImage},
        {"/media/usb", "vfat", CDlgGetPath::RemovableImage},
        {"/mnt/share", "cifs", CDlgGetPath::RemoteImage},
        {"/srv/nfs", "nfs4", CDlgGetPath::RemoteImage},
        {"/media/cdrom", "iso9660", CDlgGetPath::CdRomImage},
        {"/scratch", "tmpfs", CDlgGetPath::RamDiskImage},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDlgGetPath::VolumeImage(c.mount, c.fs), c.image) << c.mount;
}

TEST(CDlgGetPath, PathComponentsCountFromZero) {
    QString part;
    // Components are counted from zero between the slashes, ignoring the leading and trailing
    // slash. In /home/op/Backup/, 0 is home and 2 is Backup. An index past the last component, or
    // any index on '/' alone, returns false.
    EXPECT_TRUE(CDlgGetPath::GetPathComponent("/home/op/Backup/", 2, part));
    EXPECT_EQ(part, "Backup");
    EXPECT_TRUE(CDlgGetPath::GetPathComponent("/home/op", 0, part));
    EXPECT_EQ(part, "home");
    EXPECT_FALSE(CDlgGetPath::GetPathComponent("/home/op", 2, part));
    EXPECT_FALSE(CDlgGetPath::GetPathComponent("/", 0, part));
}
