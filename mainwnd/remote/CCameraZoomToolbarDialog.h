// The camera model's zoom strip: six buttons choose the digital zoom window
// (the full frame or one of five quarter frames) and two flip the picture.
// The buttons show the state the camera reports in the live stream, which
// arrives as WM_POSTCAMERASTATE.
#pragma once

#include "platform/WindowMessage.h"
#include "widgets/CVtxButton.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QPointer>

struct CmosButton_Struct {
    int iCommandID;
    int x, y, cx, cy;
    const char* lpszImage[4];
    WORD wStyle;
};

class CCameraZoomToolbarDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kWidth = 45;
    static constexpr int kHeight = 300;

    explicit CCameraZoomToolbarDialog(QWidget* parent = nullptr);
    ~CCameraZoomToolbarDialog() override;

    // Creates the strip window owned by parent: a 45 x 300 popup with rounded
    // corners that keeps its place beside the owner when the owner moves.
    // offset: the strip's place relative to the owner's top-left corner.
    BOOL Create(QWidget* parent, QPoint offset = QPoint());
    // TRUE when the background and the buttons were made.
    BOOL OnInitDialog();
    // The handle that the stream receiver posts WM_POSTCAMERASTATE to.
    platform::WindowHandle Handle() const { return m_hWindow; }

    void SendZoomMode(BYTE mode);
    void OnRotateHorizontal();
    void OnRotateVertical();
    int OnDeviceState(BYTE state); // returns 0
    void UpdateZoomButtons();

    BYTE m_byZoomMode = 0;
    BYTE m_fHorizontalRotate = 0;
    BYTE m_fVerticalRotate = 0;
    CVtxButton m_btnCmos[8];

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    void FollowOwner();

    QImage m_hBackgroundBitmap;
    QSize m_bmBackground;
    platform::WindowHandle m_hWindow = 0;
    QPointer<QWidget> m_owner;
    QPoint m_offset;
    bool m_fInitialised = false;
};
