/*
 * Builds a folder tree that is filled on demand, and keeps the caller's preset path until the
 * dialog closes. OnInitDialog runs once, from DoModal or from the first show. It loads the icon
 * list, adds one top-level item per root from RootFolders, and opens the tree towards the preset
 * with OpenAtPreset. Expanding an item lists its subfolders through PopulateTree the first time.
 * GetItemPath rebuilds a full path by walking up to the top-level item that stores its root
 * folder, and done turns the selection into the returned path.
 */
#include "widgets/CDlgGetPath.h"

#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Only top-level items carry this value; GetItemPath stops at the first item that has it.
constexpr int kRootPathRole = Qt::UserRole;  // a top-level item's folder
constexpr int kImageRole = Qt::UserRole + 1; // its image number
constexpr int kDialogWidth = 320;
constexpr int kDialogHeight = 300;

// Folders that belong to the system, not to the operator's files.
bool IsSystemMount(const QString& path) {
    // The "/" after the prefix keeps names such as /devices from matching /dev.
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run"}) {
        const QString p = QString::fromLatin1(prefix);
        // Removable media mounted under /run/media stay listed even though they lie under /run.
        if (path == p || path.startsWith(p + "/"))
            return !path.startsWith("/run/media/");
    }
    return false;
}

QString WithoutFinalSlash(QString path) {
    // A lone "/" is kept so the root folder survives: "/mnt/data//" becomes "/mnt/data", and "/"
    // stays "/".
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

CDlgGetPath::CDlgGetPath(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Destination Path");
    setObjectName(QString("IDD_%1").arg(IDD_GET_PATH));
    m_Tree = new QTreeWidget(this);
    m_Tree->setObjectName(QString::number(IDC_GET_PATH_TREE));
    m_Tree->setHeaderHidden(true);
    m_Tree->setRootIsDecorated(true);
    m_Tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_Tree->setDragEnabled(false);
    m_Tree->setExpandsOnDoubleClick(true);
    m_btnOk = new QPushButton("OK", this);
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton("CANCEL", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Tree);
    layout->addLayout(buttons);
    resize(kDialogWidth, kDialogHeight);

    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Children are listed when an item opens, not when the tree is built, so only folders that are
    // opened are ever read.
    connect(m_Tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnItemexpandingTree(item); });
    connect(m_Tree, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelchangingTree(); });
}

CDlgGetPath::~CDlgGetPath() = default;

void CDlgGetPath::SetPath(const QString& path) {
    m_sPath = path;
}

QString CDlgGetPath::GetPath() const {
    return m_sPath;
}

int CDlgGetPath::DoModal() {
    // Builds the tree before exec so it is ready before the window first appears; the flag in
    // OnInitDialog makes the later showEvent call do nothing.
    OnInitDialog();
    return exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

void CDlgGetPath::showEvent(QShowEvent* event) {
    // Covers callers that show the dialog without DoModal.
    OnInitDialog();
    QDialog::showEvent(event);
}

std::vector<CDlgGetPath::RootFolder> CDlgGetPath::RootFolders() {
    std::vector<RootFolder> roots;
    // A later root with the same path is dropped, so the earlier kind wins: a volume mounted at
    // "/" is skipped, and a home folder that is also a mount point keeps HomeImage.
    auto add = [&roots](const QString& path, int image) {
        for (const RootFolder& r : roots)
            if (r.path == path)
                return;
        roots.push_back({path, image});
    };
    add("/", FixedImage);
    const QString home = WithoutFinalSlash(QDir::homePath());
    if (QFileInfo(home).isDir())
        add(home, HomeImage);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString path = WithoutFinalSlash(volume.rootPath());
        // Skips invalid volumes, system mounts such as /proc, and mount points that are not
        // folders.
        if (!volume.isValid() || path.isEmpty() || IsSystemMount(path) || !QFileInfo(path).isDir())
            continue;
        add(path, VolumeImage(path, QString::fromUtf8(volume.fileSystemType())));
    }
    return roots;
}

int CDlgGetPath::VolumeImage(const QString& mountPoint, const QString& fileSystemType) {
    const QString fs = fileSystemType.toLower();
    // The file system type is checked before the mount place. A CD mounted under /media/ therefore
    // still shows CdRomImage, and only other file systems under /media/, /run/media/ or /mnt/ show
    // RemovableImage.
    if (fs == "iso9660" || fs == "udf")
        return CdRomImage;
    if (fs.startsWith("nfs") || fs == "cifs" || fs.startsWith("smb") || fs.contains("sshfs") || fs == "davfs")
        return RemoteImage;
    if (fs == "tmpfs" || fs == "ramfs")
        return RamDiskImage;
    for (const char* prefix : {"/media/", "/run/media/", "/mnt/"})
        if (mountPoint.startsWith(QString::fromLatin1(prefix)))
            return RemovableImage;
    return FixedImage;
}

bool CDlgGetPath::GetPathComponent(const QString& path, int level, QString& result) {
    // Empty parts are skipped, so "/usr/share/" has components usr (0) and share (1), and doubled
    // slashes add none.
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);
    if (level < 0 || level >= parts.size())
        return false;
    result = parts[level];
    return true;
}

QIcon CDlgGetPath::ImageIcon(int image, int selectedImage) const {
    // An image number outside the list gives an empty icon rather than failing.
    if (image < 0 || image >= int(m_ImageList.size()))
        return {};
    QIcon icon;
    icon.addPixmap(m_ImageList[size_t(image)].pixmap(16, 16), QIcon::Normal);
    // The second image is used while the item is selected, so a chosen folder shows as an open
    // folder.
    if (selectedImage >= 0 && selectedImage < int(m_ImageList.size()))
        icon.addPixmap(m_ImageList[size_t(selectedImage)].pixmap(16, 16), QIcon::Selected);
    return icon;
}

bool CDlgGetPath::OnInitDialog() {
    // Runs once, since both DoModal and showEvent call it.
    if (m_fInitialised)
        return true;
    m_fInitialised = true;
    QStyle* s = style();
    // The order must follow the Image enum, because image numbers index this list directly:
    // OpenFolderImage 0 is SP_DirOpenIcon and HomeImage 7 is SP_DirHomeIcon.
    m_ImageList = {
        s->standardIcon(QStyle::SP_DirOpenIcon),  s->standardIcon(QStyle::SP_DirClosedIcon),
        s->standardIcon(QStyle::SP_DriveFDIcon),  s->standardIcon(QStyle::SP_DriveHDIcon),
        s->standardIcon(QStyle::SP_DriveNetIcon), s->standardIcon(QStyle::SP_DriveCDIcon),
        s->standardIcon(QStyle::SP_DriveHDIcon),  s->standardIcon(QStyle::SP_DirHomeIcon),
    };
    for (const RootFolder& root : RootFolders()) {
        QTreeWidgetItem* item = InsertItem(nullptr, root.path, root.image);
        // Stores the root folder so that GetItemPath and OpenAtPreset can tell top-level items
        // apart.
        item->setData(0, kRootPathRole, root.path);
    }
    OpenAtPreset();
    return true;
}

QTreeWidgetItem* CDlgGetPath::InsertItem(QTreeWidgetItem* parent, const QString& text, int image,
                                         int selectedImage) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_Tree);
    // The real name: file names here tell upper from lower case.
    item->setText(0, text);
    item->setData(0, kImageRole, image);
    item->setIcon(0, ImageIcon(image, selectedImage < 0 ? image : selectedImage));
    // Every new item shows an expand button before its folders are known; PopulateTree removes the
    // button once a folder turns out empty.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

bool CDlgGetPath::PopulateTree(const QString& path, QTreeWidgetItem* item) {
    // Hidden and system folders are included, sorted by name regardless of case; an unreadable
    // folder gives an empty list and so counts as having none.
    const QStringList folders = QDir(path).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : folders)
        InsertItem(item, name, FolderImage, OpenFolderImage);
    if (folders.isEmpty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    return !folders.isEmpty();
}

QString CDlgGetPath::GetItemPath(const QTreeWidgetItem* item) const {
    QString path;
    // Example: item b under a under the root /mnt/data builds "a/b/", then returns "/mnt/data/" +
    // "a/b/"; under the root "/" the result starts with a single "/".
    for (; item; item = item->parent()) {
        const QVariant root = item->data(0, kRootPathRole);
        if (root.isValid()) {
            const QString r = root.toString();
            return (r.endsWith('/') ? r : r + "/") + path;
        }
        path = item->text(0) + "/" + path;
    }
    return path;
}

void CDlgGetPath::OnItemexpandingTree(QTreeWidgetItem* item) {
    // Folders are listed only on the first opening; an item that already has children keeps them,
    // so later changes on disk do not appear.
    if (item->childCount() == 0) {
        PopulateTree(GetItemPath(item), item);
        // Selecting the opened folder makes it the result. While OpenAtPreset expands the tree
        // nothing is selected, so OK keeps the preset.
        if (!m_fOpening && !item->isSelected())
            m_Tree->setCurrentItem(item);
    }
}

void CDlgGetPath::OnSelchangingTree() {
    // Every item is a folder on this system, so OK is always offered.
    m_btnOk->setEnabled(true);
}

QTreeWidgetItem* CDlgGetPath::FindItem(const QString& path) const {
    const QString wanted = WithoutFinalSlash(path);
    QTreeWidgetItem* found = nullptr;
    QTreeWidgetItemIterator it(m_Tree);
    // Searches the whole tree and keeps the last match, so a folder reachable from two roots
    // resolves to the copy under the later root.
    for (; *it; ++it)
        if (WithoutFinalSlash(GetItemPath(*it)) == wanted)
            found = *it;
    return found;
}

// Opens the tree down to the preset folder, so the operator starts there;
// nothing is selected, so OK alone still returns the preset unchanged.
void CDlgGetPath::OpenAtPreset() {
    const QString preset = WithoutFinalSlash(QDir::cleanPath(m_sPath));
    // A relative or empty preset opens nothing.
    if (!preset.startsWith('/'))
        return;
    QTreeWidgetItem* item = nullptr;
    int rootLength = -1;
    for (int i = 0; i < m_Tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = m_Tree->topLevelItem(i);
        const QString root = top->data(0, kRootPathRole).toString();
        // The longest matching root wins, and root + "/" keeps /mnt/data2 from matching the root
        // /mnt/data. Example: preset /mnt/data/a picks /mnt/data (length 9) over "/" (length 1).
        const bool inside = root == "/" || preset == root || preset.startsWith(root + "/");
        if (inside && root.size() > rootLength) {
            item = top;
            rootLength = int(root.size());
        }
    }
    if (!item)
        return;
    // The remainder starts with "/" except under the root "/"; GetPathComponent skips the empty
    // part either way.
    const QString rest = preset.mid(rootLength);
    m_fOpening = true;
    QString name;
    // Expanding first lets OnItemexpandingTree list the children that the search below looks
    // through. An exact name is preferred, with a case-insensitive match as the fallback. The walk
    // stops at the first missing component and leaves the deepest folder found open.
    for (int level = 0; GetPathComponent(rest, level, name); ++level) {
        item->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int c = 0; c < item->childCount() && !next; ++c)
            if (item->child(c)->text(0) == name)
                next = item->child(c);
        for (int c = 0; c < item->childCount() && !next; ++c)
            if (item->child(c)->text(0).compare(name, Qt::CaseInsensitive) == 0)
                next = item->child(c);
        if (!next)
            break;
        item = next;
    }
    item->setExpanded(true);
    m_fOpening = false;
    m_Tree->scrollToItem(item);
}

void CDlgGetPath::done(int result) {
    // Applies to accept and reject alike: any selected item replaces the preset before the base
    // class closes the dialog.
    const QList<QTreeWidgetItem*> selected = m_Tree->selectedItems();
    if (!selected.isEmpty())
        m_sPath = GetItemPath(selected.first());
    QDialog::done(result);
}
