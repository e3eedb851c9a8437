// One page of a property sheet. The page object exists from the sheet's
// construction; its window (its controls) is built the first time the sheet
// shows it: the sheet calls OnInitDialog once, and from then on hasWindow()
// is true until the sheet's window is destroyed. A page builds its controls
// in OnInitDialog, inside the page area of PageSize().
#pragma once

#include <QWidget>

#include <string>

#include "platform/WinTypes.h"

class CTreePropSheet;

class CPropertyPage : public QWidget {
    Q_OBJECT
  public:
    // nIDTemplate: the page's dialog number; lpszCaption: its title in the tree.
    CPropertyPage(UINT nIDTemplate, std::string caption);
    ~CPropertyPage() override;

    UINT DialogId() const { return m_nIDTemplate; }
    const std::string& Title() const { return m_strCaption; }
    // The page's controls exist (it was shown since the sheet's window was made).
    bool hasWindow() const { return m_fHasWindow; }
    // The sheet the page was added to; nullptr before.
    CTreePropSheet* Sheet() const { return m_pSheet; }
    // The page area every page is laid out in (pixels, before scaling).
    static constexpr int kPageWidth = 460;
    static constexpr int kPageHeight = 360;

    // Builds the page's controls; called once, before the page is first shown.
    virtual BOOL OnInitDialog();
    // The page is about to be shown; FALSE keeps the page that was shown.
    virtual BOOL OnSetActive();
    // The page is about to be left; FALSE refuses, and the page stays shown.
    virtual BOOL OnKillActive();
    // The sheet's window is being destroyed: stop what the page runs.
    virtual void OnDestroyPage();

    // For the sheet.
    void AttachToSheet(CTreePropSheet* sheet);
    BOOL CreatePageWindow();
    void DestroyPageWindow();

  private:
    UINT m_nIDTemplate;
    std::string m_strCaption;
    CTreePropSheet* m_pSheet = nullptr;
    bool m_fHasWindow = false;
};
