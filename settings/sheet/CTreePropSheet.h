// A property sheet whose tab strip is replaced by a tree of pages. Pages are
// added in tab order; the tree arranges them by the model's page-tree table.
// The sheet frames the shown page with a caption bar (the page frame), places
// itself beside its parent window, draws a title band under the tree and owns
// the progress bar with its painter thread (see ProgressMailbox.h).
//
// Lifecycle: construct, AddPage every page, then Create() builds the window
// (OnInitDialog) and shows it modeless. DestroyWindow() takes the window down
// (pages lose their windows); the object itself lives on until deleted, and a
// sheet's window is made only once.
#pragma once

#include <QDialog>
#include <QRect>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"
#include "settings/sheet/ProgressMailbox.h"

class QPainter;
class QTreeWidget;
class QTreeWidgetItem;
class CPropertyPage;
class CSheetPageFrame;
struct PAGE_TREE_ITEM;

namespace platform {
class Event;
class Semaphore;
class WorkerThread;
} // namespace platform

// Where the sheet places itself: the parent window's outer rectangle and the
// desktop work area, and a way to move the parent. Without a host the sheet
// stays where the window system puts it.
class SheetPlacementHost {
  public:
    virtual ~SheetPlacementHost() = default;
    virtual QRect MainWindowRect() const = 0; // outer rectangle, screen coordinates
    virtual QRect DesktopWorkArea() const = 0;
    virtual void MoveMainWindow(const QPoint& topLeft) = 0;
};

class CTreePropSheet : public QDialog {
    Q_OBJECT
  public:
    CTreePropSheet();
    CTreePropSheet(UINT nIDCaption, QWidget* parent, UINT iSelectPage = 0);
    CTreePropSheet(const std::string& caption, QWidget* parent, UINT iSelectPage = 0);
    ~CTreePropSheet() override;

    // Pages, in tab order. Adding or removing while the window exists rebuilds the tree.
    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    int GetActiveIndex() const { return m_iActive; }
    CPropertyPage* GetActivePage() const;
    // Shows a page (the current one may refuse to be left); the tree follows.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);
    BOOL SetActivePageById(UINT nIDTemplate);

    // Builds the window and shows it modeless. FALSE when it failed.
    BOOL Create(SheetPlacementHost* placement = nullptr);
    bool IsWindowAlive() const { return m_fWindowAlive; }
    // Takes the window down (idempotent).
    virtual BOOL DestroyWindow();
    platform::WindowHandle Handle() const { return m_hWnd.load(); }

    virtual BOOL OnInitDialog();
    virtual std::string BuildEmptyPageText(const std::string& format, const std::string& caption);
    virtual QTreeWidget* NewTreeControl();
    virtual CSheetPageFrame* NewPageFrame();

    // Tree navigation (Ctrl+Tab, Ctrl+Shift+Tab).
    void StepToNextPage();
    void StepToPreviousPage();

    // State for the window's parts and for checks.
    QTreeWidget* GetTreeControl() const { return m_pTreeCtrl; }
    CSheetPageFrame* GetPageFrame() const { return m_pPageFrame; }
    QRect PageArea() const { return m_rcPageArea; }
    QRect m_rcProgressBar;
    QRect m_rcTitleBand;
    QRect m_rcSheet;
    QRect m_rcMainWindow;
    std::atomic<int32_t> m_iBarTotal{0};
    std::atomic<int32_t> m_iBarPosition{0};
    std::atomic<BOOL> m_fBarShown{FALSE};
    BOOL m_fTreeOn = TRUE;
    BOOL m_fCaptionBar = TRUE;
    std::string m_strNoPageText;
    int m_iTreeWidth = 150;
    PROGRESS_MAILBOX* Mailbox() { return &m_Mailbox; }
    // The bar's picture for a state (also used by the painter's repaint).
    static void PaintProgressBar(QPainter& painter, const QRect& bar, int32_t total, int32_t position);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool event(QEvent* event) override;
    // WM_CLOSE: destroys the window.
    virtual void OnClose();
    // WM_DESTROY: the tree, the frame and the pages go; the mailbox is withdrawn.
    virtual void OnDestroy();
    // Posted user messages (WM_USER + n).
    virtual void OnWindowMessage(int message, uintptr_t wParam, intptr_t lParam);

    void RebuildPageTree();
    QTreeWidgetItem* InsertTreePath(const std::string& path, QTreeWidgetItem* parent,
                                    int* createdData = nullptr);
    static std::string TakePathSegment(std::string& path);
    QTreeWidgetItem* FindTreeItemOfPage(int page, QTreeWidgetItem* start) const;
    BOOL SelectTreeItemOfPage(int page);
    void SyncTreeSelection();
    void RefreshFrameCaption();
    BOOL DeactivateCurrentPage();
    void ShiftChildWindows(int dx, int dy);

  private:
    void Init();
    void OnTreeSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    BOOL ActivatePage(int index);
    void PlaceBesideMainWindow(SheetPlacementHost* placement);
    void StartPainter();
    void StopPainter();
    void ProgressPainterThread();
    void ExecuteProgressCommand(int32_t command, int32_t value);
    void Select(QTreeWidgetItem* item);

    std::vector<CPropertyPage*> m_pages;
    int m_iActive = -1;
    UINT m_iSelectPage = 0;
    QRect m_rcFrame;    // the page frame (where the tab control was)
    QRect m_rcPageArea; // where pages are shown
    QTreeWidget* m_pTreeCtrl = nullptr;
    CSheetPageFrame* m_pPageFrame = nullptr;
    BOOL m_fInSelChange = FALSE;
    bool m_fWindowAlive = false;
    bool m_fCreated = false;
    std::atomic<platform::WindowHandle> m_hWnd{0};
    std::unique_ptr<platform::Semaphore> m_hCommandSemaphore;
    std::unique_ptr<platform::Semaphore> m_hLockSemaphore;
    PROGRESS_MAILBOX m_Mailbox;
    std::unique_ptr<platform::Event> m_hPainterStop;
    std::unique_ptr<platform::WorkerThread> m_hPainterThread;
};
