// A push button that draws its own face: a background in one of six state
// colours (or the parent seen through it), a 3-D or flat border, an icon or
// a bitmap with a transparent colour, and a word-wrapped caption. Flat
// buttons light up under the pointer; a button may act as a check box, pop
// up a menu under itself, or open a link target.
#pragma once

#include "platform/WinTypes.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <memory>

class QMenu;

class CIconButton : public QPushButton {
    Q_OBJECT
  public:
    // Automatic second images: a grey copy, or a copy darker by 25 %.
    static constexpr int kAutoGrey = -2;
    static constexpr int kAutoDarker = -3;
    // Window-style bits read by PreSubclassWindow.
    static constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
    static constexpr DWORD BS_CHECKBOX = 0x2;

    struct ICONBTN_ICON {
        QImage hIcon;
        DWORD dwWidth = 0;
        DWORD dwHeight = 0;
    };
    struct ICONBTN_BITMAP {
        QImage hBitmap;
        DWORD dwWidth = 0;
        DWORD dwHeight = 0;
        QImage hMask; // 1 where the bitmap has the transparent colour
        QColor crTransparent;
        QImage drawn; // the bitmap with the mask applied
    };
    struct ICONBTN_NOTIFY {
        QPointer<QObject> hWnd;
        int nMessage = 0;
        intptr_t lParam = 0;
    };

    explicit CIconButton(QWidget* parent = nullptr);
    ~CIconButton() override;

    // Applies a push-button style: BS_CHECKBOX switches check-box mode on, a
    // default push button (type 1) becomes the dialog's default button.
    void PreSubclassWindow(DWORD style);

    // Images (codes: 0 done, 1 image missing or unreadable, 2 no mask).
    int SetIconImages(const QImage& icon0, const QImage& icon1, int auto1 = 0);
    int LoadIconImages(const char* file0, const char* file1);
    int SetBitmapImages(const QImage& bmp0, QColor cr0, const QImage& bmp1, QColor cr1, int auto1 = 0);
    int LoadBitmapImages(const char* file0, QColor cr0, int auto1, const char* file1, QColor cr1);
    void FitToImage();

    // Appearance.
    int SetFlatStyle(BOOL flat, BOOL repaint = TRUE);
    int EnableBorder(BOOL enable, BOOL repaint = TRUE);
    int EnableFlatFocus(BOOL enable, BOOL repaint = TRUE);
    int SetTrackAlways(BOOL always);
    int SetImageAlign(BYTE align, BOOL repaint = TRUE);
    int SetPressedShift(BYTE style, BOOL repaint = TRUE);
    int ResetStateColors(BOOL repaint = TRUE);
    int SetStateColor(BYTE index, QColor colour, BOOL repaint = TRUE);
    int GetStateColor(BYTE index, QColor* out) const;
    int ShiftStateColor(BYTE index, int16_t offset, BOOL repaint = TRUE);
    int SetCaptionFont(int tenthsOfPoint, const QString& face);
    int SetTransparentBackground(BOOL repaint = TRUE);
    // Takes the parent's pixels under the button from parentPixels (the
    // parent's client area); 5 outside transparent mode or without pixels.
    int CaptureBackground(const QPixmap* parentPixels);

    // Behaviour.
    int SetCheckState(int check, BOOL repaint = TRUE);
    int GetCheckState() const { return m_nCheck; }
    // The set-check message: 1 or 2 checks, anything else unchecks.
    int SetCheck(int state);
    BOOL IsDefaultButton() const { return m_fDefault; }
    BOOL SetHoverCursor(const QCursor* cursor);
    // The button owns the menu; a chosen action's data (an int) is posted as
    // menuCommand after the button is drawn unpressed again.
    int SetPopupMenu(QMenu* menu, BOOL repaint = TRUE);
    int SetPopupMenuNotify(QObject* receiver, int message, intptr_t lParam);
    // Only http, https and file targets are ever opened.
    int SetLinkTarget(const char* target);
    QString LinkTarget() const { return QString::fromUtf8(m_szURL); }
    int SetTipText(const char* text, BOOL activate = TRUE);
    int SetTipText(unsigned stringId, BOOL activate = TRUE);
    int ActivateTip(BOOL activate);
    int UseBalloonTip();

    BOOL IsHovered() const { return m_fHover; }
    BOOL IsCheckBox() const { return m_fCheckBox; }
    QPoint ImageMargin() const { return m_ptImageMargin; }
    QPoint PressedShift() const { return m_ptPressedShift; }
    const ICONBTN_BITMAP& Bitmap(int index) const { return m_Bitmaps[index & 1]; }
    const ICONBTN_ICON& Icon(int index) const { return m_Icons[index & 1]; }
    // The image rectangle and caption rectangle of the current state.
    QRect ImageRect(bool hasCaption, QRect* captionRect = nullptr) const;

  signals:
    void menuCommand(int commandId);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

    virtual int DrawBackground(QPainter& painter, QRect& rect);
    virtual int DrawBorder(QPainter& painter, const QRect& rect);
    virtual int DrawIcon(QPainter& painter, bool hasCaption, const QRect& item, QRect& caption, bool pressed,
                         bool disabled);
    virtual int DrawBitmap(QPainter& painter, bool hasCaption, const QRect& item, QRect& caption,
                           bool pressed, bool disabled);
    virtual int DrawCaption(QPainter& painter, const QRect& rect, bool pressed, bool disabled);

  private:
    void OnClicked();
    void CancelHover();
    void FreeImages();
    void Repaint(BOOL repaint);
    int ChosenImage(bool hasSecond) const;
    QRect ImageRectFor(bool hasCaption, const QRect& item, QRect& caption, int w, int h) const;

    BOOL m_fGrayDisabledBitmap = TRUE;
    QPoint m_ptImageMargin{3, 3};
    QPoint m_ptPressedShift{1, 1};
    std::unique_ptr<QFont> m_CaptionFont;
    BOOL m_fFlat = TRUE;
    BOOL m_fHover = FALSE;
    BOOL m_fTransparent = FALSE;
    BOOL m_fPressed = FALSE;
    BOOL m_fFocused = FALSE;
    BOOL m_fDisabled = FALSE;
    BOOL m_fDefault = FALSE;
    BOOL m_fCheckBox = FALSE;
    BYTE m_byAlign = 0;
    BOOL m_fDrawBorder = TRUE;
    BOOL m_fFlatFocus = FALSE;
    QColor m_crColors[6];
    BOOL m_fMenuShown = FALSE;
    std::unique_ptr<QMenu> m_hMenu;
    std::unique_ptr<QCursor> m_hCursor;
    QString m_strTip;
    BOOL m_fTipActive = FALSE;
    bool m_fHasTip = false;
    QPixmap m_bmpBackground;
    BOOL m_fAlwaysTrack = TRUE;
    int m_nCheck = 0;
    DWORD m_dwToolTipStyle = 0;
    char m_szURL[260] = {};
    ICONBTN_ICON m_Icons[2];
    ICONBTN_BITMAP m_Bitmaps[2];
    ICONBTN_NOTIFY m_MenuNotify;
};
