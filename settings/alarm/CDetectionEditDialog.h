// The Detection page's edit dialog (dialog 324): one DVR channel's motion
// switch, parameters LS, SS, TS, RE, alarm input type, and its motion area,
// a grid of 16 x 12 cells drawn over the channel's live picture. "Setup"
// grows the dialog and starts a frame-grab thread that takes the pictures the
// main window's drawing hands over (the system object's grab request and
// grab-done semaphore). The thread never touches the dialog's widgets: it
// copies the picture under a lock and queues a repaint; it ends, bounded and
// joined, when the dialog ends.
#pragma once

#include "platform/Sync.h"
#include "platform/WinTypes.h"
#include "platform/WorkerThread.h"
#include "settings/alarm/MotionArea.h"

#include <QDialog>
#include <QPoint>

#include <memory>
#include <mutex>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDetectionEditDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CDetectionEditDialog(QWidget* parent = nullptr);
    ~CDetectionEditDialog() override;

    // Set by the caller before exec(), read after OK.
    int m_iAlarmType = -1; // 0 N.O./LOW, 1 N.C./HIGH, 2 OFF
    int m_iDetect = -1;    // 0 OFF, 1 ON
    std::string m_strNumber;
    int m_iLS = 0, m_iRE = 0, m_iSS = 0, m_iTS = 0;
    MotionArea m_byArea{};

    // Mouse states.
    enum : BYTE { kIdle = 1, kDragging = 2, kPressed = 4 };

    // For the tests: the grid, the state and the controls.
    MotionGridGeometry Grid() const;
    bool PictureReady() const;
    BYTE MouseState() const { return m_byMouseState; }
    const MotionArea& Marked() const { return m_byMarked; }
    QPoint PicturePosition() const { return {m_wPictureX, m_wPictureY}; }
    QSize PictureSize() const { return {m_wPictureWidth, m_wPictureHeight}; }
    QSize GrabbedSize() const;
    bool GrabRunning() const;
    QPushButton* m_btnSetup = nullptr;     // 1068
    QPushButton* m_btnSelectAll = nullptr; // 1423
    QPushButton* m_btnClearAll = nullptr;  // 1424
    QComboBox* m_cboDetect = nullptr;      // 1416
    QComboBox* m_cboAlarmType = nullptr;   // 1421
    QLineEdit* m_edtLS = nullptr;          // 1417
    QLineEdit* m_edtSS = nullptr;          // 1418
    QLineEdit* m_edtTS = nullptr;          // 1419
    QLineEdit* m_edtRE = nullptr;          // 1420
    QPushButton* m_btnOK = nullptr;

    // "Setup": grows the dialog and starts taking pictures (once a dialog).
    void OnSetup();
    // Stops the frame-grab thread (the dialog's end, and its destructor).
    void StopGrab();

    int exec() override;
    void done(int result) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void FillControls();
    void TakeControls();
    void GrabThread(platform::Event& stop);
    void SetMarked(const MotionArea& marked);
    void PlacePicture(int w, int h);
    void TakeGrabbedSize(); // interface thread, after each grab

    bool m_fPictureReady = false; // guarded by m_pictureLock
    WORD m_wPictureWidth = 0, m_wPictureHeight = 0;
    WORD m_wDisplayWidth = 320, m_wDisplayHeight = 228;
    WORD m_wPictureX = 0, m_wPictureY = 0;
    int m_iRowHeight = 19;
    // The last grabbed picture (24-bit BGR rows bottom-up) and its size.
    std::unique_ptr<BYTE[]> m_lpPicture;
    int m_iGrabbedWidth = 0, m_iGrabbedHeight = 0;
    std::unique_ptr<BYTE[]> m_lpWork;
    mutable std::mutex m_pictureLock;
    MotionArea m_byMarked{};
    BYTE m_byMouseState = kIdle;
    QPoint m_ptAnchor, m_ptCurrent;
    platform::Event m_hStartEvent{false, false};
    platform::Event m_hStopEvent{true, false};
    std::unique_ptr<platform::WorkerThread> m_hGrabThread;
};
