// The program's own folder picker, "Destination Path": a tree of the file
// system's roots (the root folder, the home folder and the mounted volumes)
// that the operator opens level by level to choose a folder. The caller
// presets a path, runs the dialog and, after IDOK, reads the chosen folder:
// its full path ending in "/", or the preset unchanged when no folder was
// selected. Folders only; each level is listed when it is first opened.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>

#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

constexpr int IDD_GET_PATH = 280;
constexpr int IDC_GET_PATH_TREE = 1315;

class CDlgGetPath : public QDialog {
    Q_OBJECT
  public:
    explicit CDlgGetPath(QWidget* parent = nullptr);
    ~CDlgGetPath() override;

    // Presets the path; call before running the dialog.
    void SetPath(const QString& path);
    // After the dialog has closed: the selected folder ending in "/", or the
    // preset unchanged when nothing was selected.
    QString GetPath() const;
    // OnInitDialog, then the modal loop: IDOK (1) or IDCANCEL (2).
    int DoModal();

    // Image numbers of the tree: a root shows the number of its kind of
    // volume; a folder shows FolderImage, OpenFolderImage while selected.
    enum Image {
        OpenFolderImage = 0,
        FolderImage = 1,
        RemovableImage = 2,
        FixedImage = 3,
        RemoteImage = 4,
        CdRomImage = 5,
        RamDiskImage = 6,
        HomeImage = 7,
    };
    struct RootFolder {
        QString path; // absolute, without a final "/" (except the root folder "/")
        int image = FixedImage;
    };
    // The tree's top level: "/", the home folder, then every mounted volume
    // that is a folder outside the system's own (/proc, /sys, /dev, /run).
    static std::vector<RootFolder> RootFolders();
    // The kind of volume of a mount point, from its place and file system.
    static int VolumeImage(const QString& mountPoint, const QString& fileSystemType);
    // The level-th component of a "/"-separated path, counting from 0 (the
    // empty text before the first "/" of an absolute path is not one).
    static bool GetPathComponent(const QString& path, int level, QString& result);

    // Builds the tree; DoModal (or the first show) runs it once.
    bool OnInitDialog();
    // Adds a child (or a top-level item when parent is none), marked as
    // having children so that it shows an expand button.
    QTreeWidgetItem* InsertItem(QTreeWidgetItem* parent, const QString& text, int image,
                                int selectedImage = -1);
    // Lists the folders of path as children of item; false (and the expand
    // button gone) when there is none.
    bool PopulateTree(const QString& path, QTreeWidgetItem* item);
    // The full path of an item, ending in "/".
    QString GetItemPath(const QTreeWidgetItem* item) const;

    QTreeWidget* Tree() const { return m_Tree; }
    QPushButton* OkButton() const { return m_btnOk; }
    // The item of a folder already in the tree (path with or without a final
    // "/"), or none.
    QTreeWidgetItem* FindItem(const QString& path) const;

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override; // the selection becomes the path

  private:
    void OnItemexpandingTree(QTreeWidgetItem* item);
    void OnSelchangingTree();
    void OpenAtPreset();
    QIcon ImageIcon(int image, int selectedImage) const;

    QTreeWidget* m_Tree = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    std::vector<QIcon> m_ImageList;
    QString m_sPath;
    bool m_fInitialised = false;
    bool m_fOpening = false; // expanding towards the preset: select nothing
};
