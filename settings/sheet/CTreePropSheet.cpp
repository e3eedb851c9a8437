/*
 * A modeless sheet whose pages are chosen from a tree instead of tabs. Pages are kept by pointer
 * in m_pages, and m_iActive indexes the active one. Create runs OnInitDialog, which sizes the
 * sheet, fills the tree from the product's page table, makes the page frame, activates the first
 * page and starts a worker thread. That thread executes progress commands from a mailbox and posts
 * repaints to the interface thread. Tree selection drives ActivatePage, which consults
 * OnKillActive and OnSetActive; a refusal restores the old selection. OnDestroy withdraws the
 * mailbox, drops the window handle and destroys the page windows, tree and frame.
 */
#include "settings/sheet/CTreePropSheet.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPainter>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <new>

#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "platform/StringTable.h"
#include "platform/Sync.h"
#include "platform/WorkerThread.h"
#include "settings/sheet/CPropertyPage.h"
#include "settings/sheet/CSheetPageFrame.h"
#include "settings/sheet/PageTreeTables.h"
#include "widgets/WinRect.h"

namespace {

// Margin around the frame inside the sheet, in unscaled pixels.
constexpr int kMargin = 7;
constexpr int kButtonRow = 23 + kMargin; // the standard buttons' row under the tab control (hidden)
constexpr int kTreeControlId = 0x7EEE;
// The painter thread wakes at least this often even without commands.
constexpr uint32_t kPainterWaitMs = 500;
// The wait passed to Join when the painter is stopped.
constexpr uint32_t kPainterStopMs = 30;

// Halves, rounded down (also below zero).
int HalfDown(int v) {
    // C++ division truncates toward zero, so negatives are handled apart: -5 gives -((5 + 1) / 2)
    // = -3, where -5 / 2 would give -2.
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

float ScaleFactor() {
    // A missing app or a scale factor of zero or below counts as 1.0, so scaled sizes never
    // collapse to zero.
    const float s = g_lpApp ? g_lpApp->fl_ScaleFactor : 0.0f;
    return s > 0.0f ? s : 1.0f;
}

// A 3-D rectangle: top and left edge in one colour, bottom and right in another.
void Draw3dRect(QPainter& p, const WinRect& r, const QColor& topLeft, const QColor& bottomRight) {
    // Right and bottom are exclusive: the top and left lines stop two short of them, and the right
    // and bottom lines sit at right - 1 and bottom - 1.
    p.setPen(topLeft);
    p.drawLine(r.left, r.top, r.right - 2, r.top);
    p.drawLine(r.left, r.top, r.left, r.bottom - 2);
    p.setPen(bottomRight);
    p.drawLine(r.right - 1, r.top, r.right - 1, r.bottom - 1);
    p.drawLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
}

WinRect Inset(const WinRect& r, int d) {
    return {r.left + d, r.top + d, r.right - d, r.bottom - d};
}

WinRect ToWin(const QRect& r) {
    // Converts to left, top, right, bottom with right and bottom exclusive: QRect(10, 20, 100, 50)
    // gives 10, 20, 110, 70.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

const char* TitleOfProduct(const std::string& productId) {
    // Title shown in the band under the tree; nullptr leaves the band without text.
    if (IsModelK32R(productId) || IsModelK40T(productId))
        return "Video Server";
    if (productId == "K87R")
        return "16CH DVR";
    if (productId == "K85R")
        return "8CH DVR";
    if (productId == "K83R")
        return "4CH DVR";
    if (IsModelK77SFamily(productId))
        return "DVR Setting";
    return nullptr;
}

} // namespace

CTreePropSheet::CTreePropSheet() {
    // No window title is set by this constructor.
    Init();
}

CTreePropSheet::CTreePropSheet(UINT nIDCaption, QWidget* parent, UINT iSelectPage)
    : QDialog(parent), m_iSelectPage(iSelectPage) {
    setWindowTitle(QString::fromStdString(platform::LoadStringText(nIDCaption)));
    Init();
}

CTreePropSheet::CTreePropSheet(const std::string& caption, QWidget* parent, UINT iSelectPage)
    : QDialog(parent), m_iSelectPage(iSelectPage) {
    setWindowTitle(QString::fromStdString(caption));
    Init();
}

void CTreePropSheet::Init() {
    // Modeless, and the object outlives its window: closing only tears down the window side, and
    // WA_DeleteOnClose is off so Qt does not delete it.
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    hide();
}

CTreePropSheet::~CTreePropSheet() {
    // The window side is torn down first, withdrawing the mailbox, and then the painter thread is
    // stopped.
    DestroyWindow();
    StopPainter();
}

// ---- Pages ----

void CTreePropSheet::AddPage(CPropertyPage* page) {
    // Null or already added pages are ignored, so each page appears once in m_pages.
    if (!page || GetPageIndex(page) >= 0)
        return;
    m_pages.push_back(page);
    page->AttachToSheet(this);
    // Before the window exists, the tree is filled later by OnInitDialog.
    if (m_fWindowAlive && m_fTreeOn) {
        RebuildPageTree();
        SyncTreeSelection();
    }
}

void CTreePropSheet::RemovePage(CPropertyPage* page) {
    const int index = GetPageIndex(page);
    if (index < 0)
        return;
    // Removing the shown page leaves no page active. Removing one before it shifts m_iActive down
    // so it still names the same page: active 3, removing 1, gives 2.
    if (index == m_iActive) {
        page->hide();
        m_iActive = -1;
    } else if (index < m_iActive) {
        --m_iActive;
    }
    // Only the page's window is torn down; the page object is not deleted, it only leaves m_pages.
    page->DestroyPageWindow();
    m_pages.erase(m_pages.begin() + index);
    if (m_fWindowAlive && m_fTreeOn) {
        RebuildPageTree();
        SyncTreeSelection();
    }
}

CPropertyPage* CTreePropSheet::GetPage(int index) const {
    // An index out of range gives nullptr, which ActivatePage turns into FALSE.
    return index >= 0 && index < GetPageCount() ? m_pages[size_t(index)] : nullptr;
}

int CTreePropSheet::GetPageIndex(const CPropertyPage* page) const {
    const auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : int(it - m_pages.begin());
}

CPropertyPage* CTreePropSheet::GetActivePage() const {
    return GetPage(m_iActive);
}

BOOL CTreePropSheet::ActivatePage(int index) {
    CPropertyPage* page = GetPage(index);
    if (!page)
        return FALSE;
    CPropertyPage* current = GetActivePage();
    // Only a visible current page counts as already active; a hidden one goes through OnSetActive
    // and is shown again.
    if (current == page && page->isVisible())
        return TRUE;
    // The leaving page is asked only when it was built and is on screen; FALSE leaves everything
    // as it was.
    if (current && current->hasWindow() && current->isVisible() && !current->OnKillActive())
        return FALSE;
    // Controls are built on first activation, and only while the window exists; the geometry is
    // set first so OnInitDialog builds at the page area's size.
    if (m_fWindowAlive && !page->hasWindow()) {
        page->setGeometry(m_rcPageArea);
        if (!page->CreatePageWindow())
            return FALSE;
    }
    // The entering page may still refuse after being built, before the old page is hidden, so the
    // old page stays shown.
    if (!page->OnSetActive())
        return FALSE;
    if (current && current != page)
        current->hide();
    // Without a window the index is recorded but nothing is shown.
    m_iActive = index;
    if (m_fWindowAlive) {
        page->setGeometry(m_rcPageArea);
        page->show();
        page->raise();
    }
    return TRUE;
}

BOOL CTreePropSheet::SetActivePage(int index) {
    // ActivatePage alone leaves the tree as it is; this wrapper also moves the tree selection and
    // the frame caption to match.
    if (!ActivatePage(index))
        return FALSE;
    if (m_fWindowAlive && m_fTreeOn) {
        SyncTreeSelection();
        RefreshFrameCaption();
    }
    return TRUE;
}

BOOL CTreePropSheet::SetActivePage(CPropertyPage* page) {
    return SetActivePage(GetPageIndex(page));
}

BOOL CTreePropSheet::SetActivePageById(UINT nIDTemplate) {
    // The first page with that dialog id wins; no match returns FALSE.
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[size_t(i)]->DialogId() == nIDTemplate)
            return SetActivePage(i);
    return FALSE;
}

// ---- Window ----

BOOL CTreePropSheet::Create(SheetPlacementHost* placement) {
    // A second call only reports whether the window still lives; a destroyed sheet is never made
    // again, since m_fCreated stays set.
    if (m_fCreated)
        return m_fWindowAlive;
    m_fCreated = true;
    // The handle is registered before OnInitDialog, which starts the painter that posts its
    // repaints to m_hWnd.
    m_hWnd = platform::RegisterWindow(this);
    m_fWindowAlive = true;
    if (!OnInitDialog()) {
        DestroyWindow();
        return FALSE;
    }
    // The window is placed after its size is final.
    PlaceBesideMainWindow(placement);
    show();
    return TRUE;
}

BOOL CTreePropSheet::OnInitDialog() {
    // The scale factor is applied only to the extra height of the tree below the frame.
    const float s = ScaleFactor();
    // The frame takes the place of the tab control: a caption bar as tall as a
    // tab, over the page area.
    QTabBar probe;
    // A throwaway one-tab bar measures the platform's tab height, with 16 pixels at least.
    probe.addTab(QString());
    const int captionHeight = std::max(probe.sizeHint().height(), 16);
    // Four pixels more than the page for the frame's 2-pixel border on each side; a 25-pixel tab
    // gives a 464 by 389 frame with the caption bar on.
    const int frameWidth = CPropertyPage::kPageWidth + 4;
    const int frameHeight = (m_fCaptionBar ? captionHeight : 0) + CPropertyPage::kPageHeight + 4;
    m_rcFrame = QRect(kMargin, kMargin, frameWidth, frameHeight);
    // For that frame the base size is 7 + 464 + 7 = 478 wide and 7 + 389 + 7 + 30 = 433 high,
    // including the hidden button row.
    const int baseWidth = m_rcFrame.left() + frameWidth + kMargin;
    const int baseHeight = m_rcFrame.top() + frameHeight + kMargin + kButtonRow;
    // Without the tree the sheet only takes the base size: no frame is made, no page is activated
    // and the painter is not started.
    if (!m_fTreeOn) {
        resize(baseWidth, baseHeight);
        return TRUE;
    }
    // The tree is filled first: it is made wide enough to show every page's
    // name whole, indented as it stands.
    m_pTreeCtrl = NewTreeControl();
    if (!m_pTreeCtrl)
        throw std::bad_alloc();
    m_pTreeCtrl->setParent(this);
    m_pTreeCtrl->setObjectName("PageTree");
    m_pTreeCtrl->setProperty("controlId", kTreeControlId);
    m_pTreeCtrl->setHeaderHidden(true);
    m_pTreeCtrl->setRootIsDecorated(true);
    RebuildPageTree();
    const QAbstractItemView* view = m_pTreeCtrl;
    // The widest item plus both frame edges, a scroll bar and 5 pixels; m_iTreeWidth only grows
    // from its preset value.
    const int treeNeeds =
        view->sizeHintForColumn(0) + 2 * m_pTreeCtrl->frameWidth() +
        m_pTreeCtrl->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pTreeCtrl) + 5;
    m_iTreeWidth = std::max(m_iTreeWidth, treeNeeds);

    // The sheet grows by the tree's width to the right and 80 pixels at the bottom.
    const int width = baseWidth + m_iTreeWidth;
    const int height = baseHeight + 80;
    setFixedSize(width, height);
    m_rcSheet = QRect(0, 0, width, height);

    m_pPageFrame = NewPageFrame();
    if (!m_pPageFrame)
        throw std::bad_alloc();
    const WinRect frame = ToWin(m_rcFrame);
    // The frame is created at the unshifted rectangle; the shift below moves it into place.
    m_pPageFrame->Create(this, m_rcFrame, 0xFFFF);
    m_pPageFrame->ShowCaption(m_fCaptionBar);
    m_pPageFrame->SetCaptionHeight(captionHeight);

    // Everything the sheet holds moves right by the tree's width; the tree takes the space.
    ShiftChildWindows(m_iTreeWidth, 0);
    // The tree runs from the frame's old left edge to 5 pixels short of the shifted frame, and 28
    // scaled pixels below it: for frame 7,7 to 471,396 and width 150, that is 7,7 to 152,424.
    const WinRect tree{frame.left, frame.top, frame.left + m_iTreeWidth - 5, frame.bottom + int(28 * s)};
    const WinRect shiftedFrame{frame.left + m_iTreeWidth, frame.top, frame.right + m_iTreeWidth,
                               frame.bottom};
    // Inside the shifted frame's border and below the caption: 7 + 150 + 2 = 159 across and 7 + 25
    // + 2 = 34 down in the example.
    m_rcPageArea = QRect(shiftedFrame.left + 2, shiftedFrame.top + (m_fCaptionBar ? captionHeight : 0) + 2,
                         CPropertyPage::kPageWidth, CPropertyPage::kPageHeight);
    // The progress bar lies 15 pixels right of the tree, up to 15 from the sheet's right, 15 to 40
    // pixels below the frame: 167,411 to 613,436 in the example.
    m_rcProgressBar = WinRect{tree.right + 15, frame.bottom + 15, width - 15, frame.bottom + 40}.ToQRect();
    // The title band lies under the tree, from 10 pixels below it to 40 above the sheet's bottom:
    // 9,434 to 150,473 in the example.
    m_rcTitleBand = WinRect{tree.left + 2, tree.bottom + 10, tree.right - 2, height - 40}.ToQRect();

    m_pTreeCtrl->setGeometry(tree.ToQRect());
    m_pTreeCtrl->setFocusPolicy(Qt::StrongFocus);
    m_pTreeCtrl->show();
    connect(
        m_pTreeCtrl, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { OnTreeSelChanged(current, previous); });
    // The highlight stays on the current item, the shown page's: a click on
    // the tree's empty space clears nothing, and a click on a page that the
    // shown page refused to leave for (its message box already gone) leaves
    // no highlight on the page that was not opened.
    connect(m_pTreeCtrl, &QTreeWidget::itemSelectionChanged, this, [this] {
        QTreeWidgetItem* current = m_pTreeCtrl->currentItem();
        if (!current)
            return;
        const QList<QTreeWidgetItem*> selected = m_pTreeCtrl->selectedItems();
        if (selected.size() == 1 && selected.front() == current)
            return;
        // Blocked so that clearing and reselecting does not re-enter this handler.
        const QSignalBlocker block(m_pTreeCtrl);
        m_pTreeCtrl->clearSelection();
        current->setSelected(true);
    });
    // Ctrl+Tab steps forward through the tree, and Ctrl+Shift+Tab steps back.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this, [this] { StepToNextPage(); });
    // Ctrl+Shift+Tab is bound under both key codes it can arrive as.
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    connect(previous, &QShortcut::activated, this, [this] { StepToPreviousPage(); });
    auto* previous2 = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this);
    connect(previous2, &QShortcut::activated, this, [this] { StepToPreviousPage(); });

    // m_iSelectPage is unsigned, so a request out of range falls back to page 0, or to none
    // without pages: 5 with 3 pages gives 0.
    const int first =
        m_iSelectPage < UINT(GetPageCount()) ? int(m_iSelectPage) : (GetPageCount() > 0 ? 0 : -1);
    // The tree item is selected only when activation succeeds; Select sets m_fInSelChange, so
    // OnTreeSelChanged does not activate the page a second time.
    if (first >= 0 && ActivatePage(first))
        SelectTreeItemOfPage(first);
    RefreshFrameCaption();
    // The painter starts last, once the handle and the bar's rectangle exist.
    StartPainter();
    return TRUE;
}

void CTreePropSheet::ShiftChildWindows(int dx, int dy) {
    for (QObject* child : children()) {
        // Widgets that are windows of their own are skipped, so only controls inside the sheet
        // move.
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            w->move(w->pos() + QPoint(dx, dy));
    }
}

void CTreePropSheet::PlaceBesideMainWindow(SheetPlacementHost* placement) {
    if (!placement)
        return;
    const QRect a = placement->DesktopWorkArea();
    QRect m = placement->MainWindowRect();
    const QSize s = m_rcSheet.size();
    QPoint sheetAt;
    // There is room right of the main window: the sheet overlaps its right edge by 2 pixels, and a
    // 500-wide main window at x 100 puts the sheet at x 598.
    if (m.left() + m.width() + s.width() <= a.width()) {
        sheetAt = QPoint(m.left() + m.width() - 2, m.top());
    } else if (m.width() + s.width() <= a.width()) {
        const int x = HalfDown(a.width() - m.width() - s.width());
        const int y = HalfDown(a.height() - m.height());
        placement->MoveMainWindow(QPoint(x, y));
        m.moveTopLeft(QPoint(x, y));
        sheetAt = QPoint(x + m.width() - 2, y);
    } else {
        // Neither fits: the sheet is centred alone, and y is clamped at 0, while x can go
        // negative, which HalfDown rounds down.
        const int x = HalfDown(a.width() - s.width());
        const int y = std::max(HalfDown(a.height() - s.height()), 0);
        sheetAt = QPoint(x, y);
    }
    // Records where the main window stands now, moved or not.
    m_rcMainWindow = m;
    m_rcSheet.moveTopLeft(sheetAt);
    move(sheetAt);
    raise();
}

std::string CTreePropSheet::BuildEmptyPageText(const std::string& format, const std::string& caption) {
    // The format is filled with the caption as its one argument.
    return platform::FillText(format, {caption});
}

QTreeWidget* CTreePropSheet::NewTreeControl() {
    // Factory hooks for a subclass's own tree and frame; OnInitDialog throws bad_alloc when they
    // return null.
    return new QTreeWidget();
}

CSheetPageFrame* CTreePropSheet::NewPageFrame() {
    return new CSheetPageFrameWnd();
}

BOOL CTreePropSheet::DestroyWindow() {
    if (!m_fWindowAlive)
        return FALSE;
    // FALSE with no window, so repeated closes and the destructor's call do nothing.
    OnDestroy();
    return TRUE;
}

void CTreePropSheet::OnDestroy() {
    if (!m_fWindowAlive)
        return;
    // Cleared first so a nested call returns at once and the tree and activation code stop
    // touching window parts.
    m_fWindowAlive = false;
    // No command may reach a window that is going.
    WithdrawProgressMailbox(&m_Mailbox);
    // Takes the handle and leaves 0, so repaints the painter posts later find no window.
    platform::UnregisterWindow(m_hWnd.exchange(0));
    // The pages' controls go, but the pages stay in m_pages and are built again if a window is
    // made.
    for (CPropertyPage* page : m_pages)
        page->DestroyPageWindow();
    m_iActive = -1;
    if (m_pTreeCtrl) {
        delete m_pTreeCtrl;
        m_pTreeCtrl = nullptr;
    }
    if (m_pPageFrame) {
        delete m_pPageFrame;
        m_pPageFrame = nullptr;
    }
    // Only hidden; the object stays for its owner.
    hide();
}

void CTreePropSheet::OnClose() {
    DestroyWindow();
}

void CTreePropSheet::closeEvent(QCloseEvent* event) {
    // Qt's close is refused and DestroyWindow tears down the window side instead.
    event->ignore();
    OnClose();
}

void CTreePropSheet::reject() {
    // Escape does not close the sheet.
}

bool CTreePropSheet::event(QEvent* event) {
    // A nonzero message number marks a posted window message: it goes to OnWindowMessage and is
    // consumed, while every other event goes to QDialog.
    if (const int message = platform::WindowMessageEvent::MessageOf(event)) {
        const auto* m = static_cast<platform::WindowMessageEvent*>(event);
        OnWindowMessage(message, m->WParam(), m->LParam());
        return true;
    }
    return QDialog::event(event);
}

// Messages are ignored unless a subclass overrides this.
void CTreePropSheet::OnWindowMessage(int, uintptr_t, intptr_t) {}

// ---- Tree ----

void CTreePropSheet::RebuildPageTree() {
    if (!m_fWindowAlive || !m_pTreeCtrl)
        return;
    // clear() can change the current item; the flag makes OnTreeSelChanged ignore that, so no page
    // is left.
    m_fInSelChange = TRUE;
    m_pTreeCtrl->clear();
    m_fInSelChange = FALSE;
    const std::string productId = g_lpApp ? g_lpApp->str_ProductID.Get() : std::string();
    // The table depends on the product; g_lpPageTree follows it so RefreshFrameCaption can look
    // captions up, and with no table the tree stays empty.
    PAGE_TREE_ITEM* table = PageTreeOfProduct(productId);
    g_lpPageTree = table;
    if (!table)
        return;
    // Item handles are reset because clear() just deleted the items they named.
    for (int r = 0; r < kPageTreeRows; ++r) {
        table[r].hItem = nullptr;
        table[r].hParentItem = nullptr;
    }
    for (int i = 0; i < GetPageCount(); ++i) {
        // Titles are cut at 260 characters before being matched against the table's titles.
        const std::string text = m_pages[size_t(i)]->Title().substr(0, 260);
        PAGE_TREE_ITEM* row = nullptr;
        for (int r = 0; r < kPageTreeRows && !row; ++r)
            if (text == table[r].lpszTitle)
                row = &table[r];
        if (!row)
            return; // a page the table does not know: it and every later page stay out of the tree
        QTreeWidgetItem* parent = nullptr;
        // The parent row is found by title and gives its item only if its page came earlier in
        // m_pages; otherwise hParentItem is null and the item goes to the top level.
        if (row->lpszParentTitle) {
            for (int r = 0; r < kPageTreeRows; ++r)
                if (std::string(row->lpszParentTitle) == table[r].lpszTitle)
                    row->hParentItem = table[r].hItem;
            parent = row->hParentItem;
        }
        // The title may hold a path of segments split by "::"; nodes with the same text are
        // shared.
        QTreeWidgetItem* item = InsertTreePath(text, parent);
        row->hItem = item;
        // The page's index goes in the item's data, read by OnTreeSelChanged and
        // FindTreeItemOfPage.
        if (item)
            item->setData(0, Qt::UserRole, i);
    }
    m_pTreeCtrl->expandAll();
}

// Splits off the first segment and leaves the rest in path. A doubled backslash gives one
// backslash, and a backslash before "::" gives a literal "::". For A\::B::C the segment is A::B
// and C is left. Without a separator, the whole string is returned and path is emptied.
std::string CTreePropSheet::TakePathSegment(std::string& path) {
    std::string segment;
    size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '\\' && i + 1 < path.size() && (path[i + 1] == '\\' || path[i + 1] == ':')) {
            if (path[i + 1] == '\\') {
                segment += '\\';
                i += 2;
                continue;
            }
            if (i + 2 < path.size() && path[i + 2] == ':') {
                segment += "::";
                i += 3;
                continue;
            }
        }
        if (path.compare(i, 2, "::") == 0) {
            path = path.substr(i + 2);
            return segment;
        }
        segment += path[i];
        ++i;
    }
    path.clear();
    return segment;
}

QTreeWidgetItem* CTreePropSheet::InsertTreePath(const std::string& fullPath, QTreeWidgetItem* parent, int*) {
    // Each call inserts or finds one level, then recurses on the rest, so the depth equals the
    // number of segments.
    std::string rest = fullPath;
    const std::string segment = TakePathSegment(rest);
    const QString text = QString::fromStdString(segment);
    QTreeWidgetItem* item = nullptr;
    const int count = parent ? parent->childCount() : m_pTreeCtrl->topLevelItemCount();
    // An existing child with the same text is reused, so pages under one path share its nodes.
    for (int i = 0; i < count && !item; ++i) {
        QTreeWidgetItem* child = parent ? parent->child(i) : m_pTreeCtrl->topLevelItem(i);
        if (child->text(0) == text)
            item = child;
    }
    if (!item) {
        item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_pTreeCtrl);
        item->setText(0, text);
        // New path nodes hold -1 until RebuildPageTree sets the page index on the last item of a
        // page's path.
        item->setData(0, Qt::UserRole, -1);
    }
    return rest.empty() ? item : InsertTreePath(rest, item);
}

QTreeWidgetItem* CTreePropSheet::FindTreeItemOfPage(int page, QTreeWidgetItem* start) const {
    // An index out of range finds nothing, so a -1 stored on a path node never matches.
    if (!m_pTreeCtrl || page < 0 || page >= GetPageCount())
        return nullptr;
    // Depth first, parents before children.
    std::function<QTreeWidgetItem*(QTreeWidgetItem*)> search =
        [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
        if (item->data(0, Qt::UserRole).toInt() == page)
            return item;
        for (int i = 0; i < item->childCount(); ++i)
            if (QTreeWidgetItem* found = search(item->child(i)))
                return found;
        return nullptr;
    };
    // With a start item only that subtree is searched.
    if (start)
        return search(start);
    for (int i = 0; i < m_pTreeCtrl->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = search(m_pTreeCtrl->topLevelItem(i)))
            return found;
    return nullptr;
}

void CTreePropSheet::Select(QTreeWidgetItem* item) {
    if (!m_pTreeCtrl || !item)
        return;
    // The flag keeps a programmatic selection from running activation again.
    m_fInSelChange = TRUE;
    m_pTreeCtrl->setCurrentItem(item);
    m_fInSelChange = FALSE;
    RefreshFrameCaption();
}

BOOL CTreePropSheet::SelectTreeItemOfPage(int page) {
    QTreeWidgetItem* item = FindTreeItemOfPage(page, nullptr);
    if (!item)
        return FALSE;
    Select(item);
    return TRUE;
}

void CTreePropSheet::SyncTreeSelection() {
    // With no active page the tree selection is left as it is.
    if (m_iActive >= 0)
        SelectTreeItemOfPage(m_iActive);
}

void CTreePropSheet::OnTreeSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    // Changes made under the flag and changes to no item are ignored.
    if (m_fInSelChange || !current)
        return;
    m_fInSelChange = TRUE;
    const int n = current->data(0, Qt::UserRole).toInt();
    // A path node, stored as -1, hides the shown page if it agrees to leave, so the frame shows
    // its message; a page node activates its page.
    const BOOL ok = (n < 0 || n >= GetPageCount()) ? DeactivateCurrentPage() : ActivatePage(n);
    if (!ok && previous)
        m_pTreeCtrl->setCurrentItem(previous); // the page refused: the old selection stays
    m_pTreeCtrl->setFocus();
    m_fInSelChange = FALSE;
    // The caption is refreshed after the flag drops, from whichever item is current now.
    RefreshFrameCaption();
}

BOOL CTreePropSheet::DeactivateCurrentPage() {
    CPropertyPage* page = GetActivePage();
    // Nothing shown counts as left successfully.
    if (!page || !page->isVisible())
        return TRUE;
    if (page->hasWindow() && !page->OnKillActive())
        return FALSE;
    page->hide();
    return TRUE;
}

void CTreePropSheet::RefreshFrameCaption() {
    if (!m_pTreeCtrl || !m_pPageFrame)
        return;
    QTreeWidgetItem* item = m_pTreeCtrl->currentItem();
    if (!item)
        return;
    // The item's text is the default caption; a table row for this item with its own caption
    // overrides it.
    std::string caption = item->text(0).toStdString();
    if (g_lpPageTree) {
        for (int r = 0; r < kPageTreeRows; ++r)
            if (g_lpPageTree[r].hItem == item && g_lpPageTree[r].lpszCaption)
                caption = g_lpPageTree[r].lpszCaption;
    }
    CPropertyPage* page = GetActivePage();
    const bool pageShown = page && page->isVisible();
    // The message shows only while no page is visible, for example on a path node or after a
    // refused activation.
    m_pPageFrame->SetMessageText(pageShown ? std::string() : BuildEmptyPageText(m_strNoPageText, caption));
    if (m_fCaptionBar)
        m_pPageFrame->SetCaption(caption);
}

void CTreePropSheet::StepToNextPage() {
    // With no tree items the steps cycle by page index: with 4 pages, m_iActive 3 gives 0, and -1
    // gives 0.
    if (!m_pTreeCtrl || m_pTreeCtrl->topLevelItemCount() == 0) {
        if (GetPageCount() > 0)
            SetActivePage((m_iActive + 1) % GetPageCount());
        return;
    }
    QTreeWidgetItem* item = m_pTreeCtrl->currentItem();
    QTreeWidgetItem* next = nullptr;
    // Pre-order walk: the first child, else the next sibling of the item or of its nearest
    // ancestor that has one, wrapping to the first top-level item.
    if (!item) {
        next = m_pTreeCtrl->topLevelItem(0);
    } else if (item->childCount() > 0) {
        next = item->child(0);
    } else {
        for (QTreeWidgetItem* at = item; at && !next; at = at->parent()) {
            QTreeWidgetItem* parent = at->parent();
            const int index = parent ? parent->indexOfChild(at) : m_pTreeCtrl->indexOfTopLevelItem(at);
            const int count = parent ? parent->childCount() : m_pTreeCtrl->topLevelItemCount();
            if (index + 1 < count)
                next = parent ? parent->child(index + 1) : m_pTreeCtrl->topLevelItem(index + 1);
        }
        if (!next)
            next = m_pTreeCtrl->topLevelItem(0);
    }
    // Setting the current item fires OnTreeSelChanged, which does the activation and may restore
    // the old item.
    m_pTreeCtrl->setCurrentItem(next);
}

void CTreePropSheet::StepToPreviousPage() {
    if (!m_pTreeCtrl || m_pTreeCtrl->topLevelItemCount() == 0) {
        // Adding the count before the modulo keeps it non-negative: with 4 pages, active 0 gives
        // 3.
        if (GetPageCount() > 0)
            SetActivePage((m_iActive + GetPageCount() - 1) % GetPageCount());
        return;
    }
    // Reverse pre-order: the previous sibling's deepest last descendant, else the parent; the
    // first top-level item wraps to the last item in display order.
    auto lastDescendant = [](QTreeWidgetItem* at) {
        while (at->childCount() > 0)
            at = at->child(at->childCount() - 1);
        return at;
    };
    QTreeWidgetItem* item = m_pTreeCtrl->currentItem();
    QTreeWidgetItem* previous = nullptr;
    if (item) {
        QTreeWidgetItem* parent = item->parent();
        const int index = parent ? parent->indexOfChild(item) : m_pTreeCtrl->indexOfTopLevelItem(item);
        if (index > 0)
            previous =
                lastDescendant(parent ? parent->child(index - 1) : m_pTreeCtrl->topLevelItem(index - 1));
        else
            previous = parent;
    }
    if (!previous)
        previous = lastDescendant(m_pTreeCtrl->topLevelItem(m_pTreeCtrl->topLevelItemCount() - 1));
    m_pTreeCtrl->setCurrentItem(previous);
}

// ---- Painting ----

void CTreePropSheet::PaintProgressBar(QPainter& p, const QRect& bar, int32_t total, int32_t position) {
    // Clipped so nothing spills outside the bar's rectangle.
    p.save();
    p.setClipRect(bar);
    const WinRect r = ToWin(bar);
    const QColor blue(0, 100, 255);
    const QColor dark(0, 25, 64);
    const QColor green(196, 255, 0);
    p.fillRect(bar, blue);
    Draw3dRect(p, r, blue, dark);
    Draw3dRect(p, Inset(r, 1), blue, dark);
    int w = 0;
    unsigned percent = 0;
    // A zero total or position leaves an empty bar at 0 percent, which also avoids dividing by
    // zero.
    if (total != 0 && position != 0) {
        // Computed in 64 bits so position times width or 100 does not overflow: a 300-wide bar
        // fills 296 pixels, so 50 of 200 gives w 74 and 25 percent.
        w = int(int64_t(position) * (r.Width() - 4) / total);
        percent = unsigned(int64_t(position) * 100 / total);
        const WinRect fill{r.left + 2, r.top + 3, r.left + 2 + w, r.bottom - 3};
        p.fillRect(fill.ToQRect(), green);
        Draw3dRect(p, fill, QColor(100, 128, 0), QColor(255, 255, 0));
    }
    // Padded to three digits, so 25 shows as " 25 %".
    const QString text = QString::asprintf("%3u %%", percent);
    const QFontMetrics fm = p.fontMetrics();
    // Over half, the text is drawn in blue inside the green fill, starting 43 pixels before its
    // end; otherwise it is drawn in green on the blue just past the fill.
    if (percent > 50) {
        p.setPen(blue);
        p.drawText(QPoint(r.left + w - 43, r.top + 3 + fm.ascent()), text);
    } else {
        p.setPen(green);
        p.drawText(QPoint(r.left + (w > 0 ? w + 4 : 4), r.top + 3 + fm.ascent()), text);
    }
    p.restore();
}

void CTreePropSheet::paintEvent(QPaintEvent* event) {
    // The dialog paints first; the band and the bar go on top, and only in tree mode.
    QDialog::paintEvent(event);
    if (!m_fWindowAlive || !m_fTreeOn)
        return;
    QPainter p(this);
    const WinRect band = ToWin(m_rcTitleBand);
    p.fillRect(m_rcTitleBand, QColor(0, 50, 128));
    Draw3dRect(p, band, QColor(0, 100, 230), QColor(0, 25, 64));
    Draw3dRect(p, Inset(band, 1), QColor(0, 100, 230), QColor(0, 25, 64));
    const std::string productId = g_lpApp ? g_lpApp->str_ProductID.Get() : std::string();
    if (const char* title = TitleOfProduct(productId)) {
        QFont font("Times New Roman");
        font.setItalic(true);
        font.setWeight(QFont::Normal);
        // The font is 70 percent of the band's height: a 39-pixel band gives 27 pixels.
        font.setPixelSize(std::max(band.Height() * 7 / 10, 1));
        font.setStyleHint(QFont::Serif, QFont::PreferQuality);
        p.setFont(font);
        p.setPen(QColor(255, 255, 0));
        const QRect textRect(band.left, band.top + 3, band.Width(), band.Height() - 3);
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(title));
    }
    // Atomic loads, because the painter thread writes these values.
    if (m_fBarShown.load()) {
        p.setFont(font());
        PaintProgressBar(p, m_rcProgressBar, m_iBarTotal.load(), m_iBarPosition.load());
    }
}

// ---- Progress painter ----

void CTreePropSheet::StartPainter() {
    // Only one painter per sheet; a second call does nothing.
    if (m_hPainterThread)
        return;
    // The command semaphore starts empty, so the thread waits; the lock starts free, and the
    // thread releases it after each command it executes.
    m_hCommandSemaphore = std::make_unique<platform::Semaphore>(0, 1);
    m_hLockSemaphore = std::make_unique<platform::Semaphore>(1, 1);
    m_Mailbox = PROGRESS_MAILBOX{};
    m_Mailbox.lpCommandSemaphore = m_hCommandSemaphore.get();
    m_Mailbox.lpLockSemaphore = m_hLockSemaphore.get();
    m_hPainterStop = std::make_unique<platform::Event>(true, false);
    m_hPainterThread = std::make_unique<platform::WorkerThread>("ProgressPainterThread",
                                                                [this] { ProgressPainterThread(); });
}

void CTreePropSheet::StopPainter() {
    // Withdrawn first so no command arrives while the thread stops, even when no thread runs.
    WithdrawProgressMailbox(&m_Mailbox);
    if (!m_hPainterThread)
        return;
    m_Mailbox.iCommand = PROGRESS_NONE;
    m_hPainterStop->Set();
    m_hPainterThread->Join(kPainterStopMs);
    m_hPainterThread.reset();
    // The mailbox is reset before the semaphores are freed, so it no longer points at them.
    m_Mailbox = PROGRESS_MAILBOX{};
    m_hCommandSemaphore.reset();
    m_hLockSemaphore.reset();
}

void CTreePropSheet::ProgressPainterThread() {
    for (;;) {
        // Index 1, the stop event, ends the thread; a timeout loops again; index 0 means a command
        // waits in the mailbox.
        const uint32_t r =
            platform::WaitForAny({m_hCommandSemaphore.get(), m_hPainterStop.get()}, kPainterWaitMs);
        if (r == platform::WAIT_OBJECT_0 + 1)
            return;
        if (r != platform::WAIT_OBJECT_0)
            continue;
        // The command is executed before the lock is given back.
        ExecuteProgressCommand(m_Mailbox.iCommand, m_Mailbox.iValue);
        m_hLockSemaphore->Release(1);
    }
}

void CTreePropSheet::ExecuteProgressCommand(int32_t command, int32_t value) {
    bool whole = false;
    // TOTAL only stores the total, HIDE repaints the whole sheet, and the other commands repaint
    // only the bar.
    switch (command) {
    case PROGRESS_SHOW:
        m_iBarPosition = 0;
        m_fBarShown = TRUE;
        break;
    case PROGRESS_TOTAL:
        m_iBarTotal = value;
        m_iBarPosition = 0;
        return; // nothing to draw
    case PROGRESS_POSITION:
        m_iBarPosition = value;
        break;
    case PROGRESS_HIDE:
        m_iBarPosition = 0;
        m_fBarShown = FALSE;
        whole = true;
        break;
    default:
        return;
    }
    // The interface thread paints; a window that has gone drops the call.
    const QRect bar = m_rcProgressBar;
    // The repaint runs on the interface thread through the window handle, which is 0 once the
    // window is gone.
    platform::PostCall(m_hWnd, [this, bar, whole] {
        if (whole)
            update();
        else
            update(bar);
    });
}
