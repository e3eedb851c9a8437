// The page frame of the tree property sheet: a caption bar as tall as a tab,
// naming the page chosen in the tree, over a message area that says why no
// page is shown. CSheetPageFrame keeps the state and lays out and paints;
// CSheetPageFrameWnd is the default frame window with a gradient caption.
#pragma once

#include <QIcon>
#include <QRect>
#include <QWidget>

#include <string>

#include "platform/WinTypes.h"

class QPainter;

// Text-drawing formats of the message (the system's own values).
constexpr UINT DT_CENTER_ = 0x1;
constexpr UINT DT_VCENTER_ = 0x4;
constexpr UINT DT_SINGLELINE_ = 0x20;
constexpr UINT DT_NOPREFIX_ = 0x800;

class CSheetPageFrame {
  public:
    virtual ~CSheetPageFrame();
    // Creates the frame window as a child of parent over rect.
    virtual BOOL Create(QWidget* parent, const QRect& rect, UINT nID) = 0;
    virtual QWidget* GetWindow() = 0;
    virtual void ShowCaption(BOOL on);
    virtual void SetCaptionHeight(int height);
    virtual void SetCaption(const std::string& text, const QIcon& icon = QIcon());
    virtual void SetMessageText(const std::string& text);
    virtual void SetMessageFormat(UINT format);
    virtual void Paint(QPainter& painter);
    virtual QRect GetMessageArea();
    virtual void PaintMessage(QPainter& painter, QRect area, const std::string& text, UINT format);
    virtual QRect GetCaptionArea();
    virtual void PaintCaption(QPainter& painter, QRect area, const std::string& text, const QIcon& icon);

    BOOL IsCaptionShown() const { return m_fCaptionOn; }
    int GetCaptionHeight() const { return m_iCaptionHeight; }
    const std::string& GetCaptionText() const { return m_strCaptionText; }
    const QIcon& GetCaptionIcon() const { return m_hIcon; }
    const std::string& GetMessageText() const { return m_strMessage; }
    UINT GetMessageFormat() const { return m_uMessageFormat; }

  protected:
    // Repaints an area of the frame window while it exists.
    void InvalidateArea(const QRect& area);

    BOOL m_fCaptionOn = FALSE;
    int m_iCaptionHeight = 0;
    std::string m_strCaptionText;
    QIcon m_hIcon;
    std::string m_strMessage;
    UINT m_uMessageFormat = DT_CENTER_ | DT_VCENTER_ | DT_SINGLELINE_ | DT_NOPREFIX_; // 0x825
};

class CSheetPageFrameWnd : public QWidget, public CSheetPageFrame {
    Q_OBJECT
  public:
    CSheetPageFrameWnd();
    ~CSheetPageFrameWnd() override;

    BOOL Create(QWidget* parent, const QRect& rect, UINT nID) override;
    QWidget* GetWindow() override { return this; }
    void SetCaption(const std::string& text, const QIcon& icon = QIcon()) override;
    QRect GetMessageArea() override;
    QRect GetCaptionArea() override;
    void PaintCaption(QPainter& painter, QRect area, const std::string& text, const QIcon& icon) override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap m_ilCaptionIcon; // a copy of the caption icon
    bool m_fCreated = false;
};
