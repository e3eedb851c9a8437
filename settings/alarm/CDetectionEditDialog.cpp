/*
 * Edits one motion-detection entry in a dialog. The top row of controls (detect, alarm type,
 * LS/SS/TS/RE) is filled from the members by exec and read back only on accept. Setup grows the
 * dialog and starts a worker thread. The thread repeatedly raises the app's grab request, waits on
 * the grab-done semaphore, copies the grab buffer under m_pictureLock, and queues TakeGrabbedSize
 * to the GUI thread. paintEvent draws the grid over a copy of the picture, and the mouse handlers
 * flip the area's cells by click or drag. StopGrab, called from done and the destructor, ends the
 * thread and clears the request.
 */
#include "settings/alarm/CDetectionEditDialog.h"

#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "platform/WindowMessage.h"
#include "settings/alarm/DigitEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace {

// OnSetup adds the display height plus 20 to this height.
constexpr int kTopHeight = 70; // the rows of labels and controls, before Setup

float Scale() {
    const float s = g_lpApp ? g_lpApp->fl_ScaleFactor : 1.0f;
    // A missing app or a non-positive factor counts as 1.
    return s > 0.0f ? s : 1.0f;
}

} // namespace

CDetectionEditDialog::CDetectionEditDialog(QWidget* parent)
    : QDialog(parent), m_lpPicture(new BYTE[kPictureBufferBytes]()),
      m_lpWork(new BYTE[kPictureBufferBytes]()) {
    setWindowTitle("Edit");
    setMouseTracking(true);
    const BYTE videoMode = g_lpApp ? g_lpApp->b_VideoMode.load() : 0;
    m_wDisplayHeight = videoMode == 0 ? 228 : 276;
    m_iRowHeight = MotionRowHeight(videoMode);

    struct Column {
        const char* header;
        int x, width;
    };
    // These x positions and widths match the geometries of the controls placed on the row at y =
    // 34 below.
    const Column cols[] = {{"NO.", 10, 40}, {"DETECT", 55, 70}, {"AREA", 130, 70}, {"LS", 205, 45},
                           {"SS", 255, 45}, {"TS", 305, 45},    {"RE", 355, 45},   {"ALARM", 405, 80}};
    for (const Column& c : cols) {
        auto* l = new QLabel(c.header, this);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(c.x, 10, c.width, 18);
    }
    auto* number = new QLabel(this);
    // The name lets FillControls find this label with findChild.
    number->setObjectName("number");
    number->setAlignment(Qt::AlignCenter);
    number->setGeometry(10, 34, 40, 22);
    m_cboDetect = new QComboBox(this);
    m_cboDetect->addItems({"OFF", "ON"});
    m_cboDetect->setGeometry(55, 34, 70, 22);
    m_btnSetup = new QPushButton("Setup", this);
    m_btnSetup->setGeometry(130, 34, 70, 22);
    m_edtLS = new QLineEdit(this);
    m_edtSS = new QLineEdit(this);
    m_edtTS = new QLineEdit(this);
    m_edtRE = new QLineEdit(this);
    int x = 205;
    for (QLineEdit* e : {m_edtLS, m_edtSS, m_edtTS, m_edtRE}) {
        e->setAlignment(Qt::AlignCenter);
        e->setGeometry(x, 34, 45, 22);
        // The edits land at x = 205, 255, 305 and 355, under the LS, SS, TS and RE headers.
        x += 50;
    }
    m_cboAlarmType = new QComboBox(this);
    const bool names = g_lpApp && IsFeatureSupported(g_lpApp->dw_FeatureMask, FEATURE_ALARM_INPUT_NAMES);
    // Only the captions depend on the feature; either way the selected index (0, 1 or 2) is what
    // TakeControls stores.
    m_cboAlarmType->addItems(names ? QStringList{"N.O.", "N.C.", "OFF"} : QStringList{"LOW", "HIGH", "OFF"});
    m_cboAlarmType->setGeometry(405, 34, 80, 22);
    m_btnOK = new QPushButton("OK", this);
    m_btnOK->setGeometry(495, 34, 60, 22);
    m_btnOK->setDefault(true);
    m_btnSelectAll = new QPushButton("( + )\nSELECT\nALL", this);
    m_btnClearAll = new QPushButton("( - )\nCLEAR\nALL", this);
    // These buttons stay hidden until OnSetup places and shows them.
    m_btnSelectAll->hide();
    m_btnClearAll->hide();
    setFixedSize(570, kTopHeight);

    BindClampedNumber(m_edtLS, &m_iLS, 15);
    BindClampedNumber(m_edtSS, &m_iSS, 15);
    BindClampedNumber(m_edtTS, &m_iTS, 15);
    BindClampedNumber(m_edtRE, &m_iRE, 61);
    connect(m_btnSetup, &QPushButton::clicked, this, &CDetectionEditDialog::OnSetup);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnSelectAll, &QPushButton::clicked, this, [this] {
        m_byArea.fill(0x00);
        update();
    });
    connect(m_btnClearAll, &QPushButton::clicked, this, [this] {
        m_byArea.fill(0xFF);
        update();
    });

    // The frame-grab thread waits for Setup (or the dialog's end).
    m_hGrabThread =
        std::make_unique<platform::WorkerThread>("DetectionGrab", [this] { GrabThread(m_hStopEvent); });
}

CDetectionEditDialog::~CDetectionEditDialog() {
    // Stopping in the body runs before the buffers and the lock are destroyed, so the thread
    // cannot touch them afterwards.
    StopGrab();
}

int CDetectionEditDialog::exec() {
    FillControls();
    return QDialog::exec();
}

void CDetectionEditDialog::FillControls() {
    findChild<QLabel*>("number")->setText(QString::fromStdString(m_strNumber));
    // Out-of-range values show no entry; if the dialog is then accepted, TakeControls stores -1.
    m_cboDetect->setCurrentIndex(m_iDetect >= 0 && m_iDetect < 2 ? m_iDetect : -1);
    m_cboAlarmType->setCurrentIndex(m_iAlarmType >= 0 && m_iAlarmType < 3 ? m_iAlarmType : -1);
    m_edtLS->setText(QString::number(m_iLS));
    m_edtSS->setText(QString::number(m_iSS));
    m_edtTS->setText(QString::number(m_iTS));
    m_edtRE->setText(QString::number(m_iRE));
}

void CDetectionEditDialog::TakeControls() {
    m_iDetect = m_cboDetect->currentIndex();
    m_iAlarmType = m_cboAlarmType->currentIndex();
}

void CDetectionEditDialog::done(int result) {
    if (result == QDialog::Accepted)
        TakeControls();
    StopGrab();
    QDialog::done(result);
}

MotionGridGeometry CDetectionEditDialog::Grid() const {
    return {m_wPictureX, m_wPictureY, m_iRowHeight, m_wPictureHeight};
}

bool CDetectionEditDialog::PictureReady() const {
    std::lock_guard<std::mutex> lock(m_pictureLock);
    // The height is taken only by TakeGrabbedSize on the GUI thread, so between a copy and that
    // queued call, clicks are not mapped to cells.
    return m_fPictureReady && m_wPictureHeight > 0; // and its size taken
}

QSize CDetectionEditDialog::GrabbedSize() const {
    std::lock_guard<std::mutex> lock(m_pictureLock);
    return {m_iGrabbedWidth, m_iGrabbedHeight};
}

bool CDetectionEditDialog::GrabRunning() const {
    return m_hGrabThread && m_hGrabThread->IsRunning();
}

void CDetectionEditDialog::OnSetup() {
    // The button is disabled after the first Setup, so this runs only once per dialog.
    if (!m_btnSetup->isEnabled() || !g_lpApp)
        return;
    setFixedSize(width(), height() + m_wDisplayHeight + 20);
    m_btnSetup->setEnabled(false);
    // Arm the grab: a fresh grab-done semaphore while the request is clear.
    g_lpApp->f_GrabRequest = FALSE;
    // The request is cleared while the semaphore is replaced (count 0, maximum 1), and only then
    // raised again, so a grab is not signalled on a semaphore that is about to be replaced.
    CreateSemaphoreHandle(g_lpApp->h_GrabDoneSem, 0, 1);
    g_lpApp->f_GrabRequest = TRUE;
    // The picture's size is the grabbed picture's own (the last decoded
    // picture may already be another one): until the first grab arrives the
    // buttons stand beside the display area.
    PlacePicture(m_wDisplayWidth, m_wDisplayHeight);
    m_btnSelectAll->show();
    m_btnClearAll->show();
    update();
    m_hStartEvent.Set();
}

void CDetectionEditDialog::PlacePicture(int w, int h) {
    const float s = Scale();
    // The picture is centred horizontally, clamped to 0 when wider than the dialog.
    m_wPictureX = WORD(std::max(0, (width() - w) / 2));
    m_wPictureY = WORD(60 * s);
    // The buttons sit just right of the picture. At w = 320, bx is m_wPictureX + 325. Select-all
    // is placed an eighth of the way down and clear-all five eighths of the way down.
    const int bx = m_wPictureX + w * 65 / 64;
    const int bw = int(65 * s), bh = int(60 * s);
    m_btnSelectAll->setGeometry(bx, m_wPictureY + h / 8, bw, bh);
    m_btnClearAll->setGeometry(bx, m_wPictureY + 5 * h / 8, bw, bh);
}

void CDetectionEditDialog::TakeGrabbedSize() {
    // Wide pictures come field-doubled from the drawing and were halved by
    // the grab thread; the grid follows the size of the picture it covers.
    const QSize grabbed = GrabbedSize();
    // Width is capped at 320, so a grabbed width of 352 becomes 320. The buttons move only when
    // the size changes, but the dialog is repainted for every new picture.
    const WORD w = WORD(std::min(grabbed.width(), 320)), h = WORD(grabbed.height());
    if (w != m_wPictureWidth || h != m_wPictureHeight) {
        m_wPictureWidth = w;
        m_wPictureHeight = h;
        PlacePicture(w, h);
    }
    update();
}

void CDetectionEditDialog::StopGrab() {
    if (!m_hGrabThread)
        return;
    // The stop event is set first so that either of the thread's waits returns. Stop then waits up
    // to 100 and the handle is dropped, which makes a later call a no-op.
    m_hStopEvent.Set();
    if (g_lpApp)
        g_lpApp->f_GrabRequest = FALSE;
    m_hGrabThread->Stop(100);
    m_hGrabThread.reset();
    if (g_lpApp)
        g_lpApp->f_GrabRequest = FALSE; // the thread may have asked again on its way out
}

void CDetectionEditDialog::GrabThread(platform::Event& stop) {
    // The start event is first in the list, so only it returns WAIT_OBJECT_0; the stop event or a
    // failed wait ends the thread.
    if (platform::WaitForAny({&m_hStartEvent, &stop}, platform::INFINITE_WAIT) != platform::WAIT_OBJECT_0)
        return;
    App_Struct* app = g_lpApp;
    if (!app)
        return;
    for (;;) {
        if (stop.IsSet())
            return;
        const std::shared_ptr<platform::Semaphore> done = app->h_GrabDoneSem.Get();
        // Until OnSetup has created the semaphore, the thread polls every 50 ms, stopping early if
        // the stop event is set.
        if (!done) {
            if (platform::SleepOrStop(&stop, 50))
                return;
            continue;
        }
        // One grab is requested on each pass of the loop.
        app->f_GrabRequest = TRUE;
        if (platform::WaitForAny({done.get(), &stop}, platform::INFINITE_WAIT) != platform::WAIT_OBJECT_0)
            return;
        // The drawing asks nothing more until the request is set again, so
        // the grab buffer holds still while it is copied.
        int w = app->w_GrabWidth, h = app->w_GrabHeight;
        // For example, 320 × 240 needs 230400 bytes. A picture that does not fit, or a missing
        // buffer, is skipped and the loop asks for the next grab.
        const size_t bytes = size_t(w) * size_t(h) * 3;
        if (w <= 0 || h <= 0 || bytes > kPictureBufferBytes || !app->lp_GrabBuffer)
            continue;
        {
            std::lock_guard<std::mutex> lock(m_pictureLock);
            std::memcpy(m_lpPicture.get(), app->lp_GrabBuffer.get(), bytes);
            HalveGrabbedPicture(m_lpPicture.get(), w, h);
            // The stored size is w and h as they stand after HalveGrabbedPicture.
            m_iGrabbedWidth = w;
            m_iGrabbedHeight = h;
            m_fPictureReady = true;
        }
        // Queued so that the size and layout are handled on the GUI thread.
        platform::QueueCall(this, [this] { TakeGrabbedSize(); });
    }
}

void CDetectionEditDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // Nothing is drawn over the dialog until the first picture has been copied.
    int w = 0, h = 0;
    {
        std::lock_guard<std::mutex> lock(m_pictureLock);
        if (!m_fPictureReady)
            return;
        w = m_iGrabbedWidth;
        h = m_iGrabbedHeight;
        // The copy is made under the lock, and the grid is drawn outside it, so the grab thread is
        // held only for the memcpy.
        std::memcpy(m_lpWork.get(), m_lpPicture.get(), size_t(w) * size_t(h) * 3);
    }
    DrawMotionGrid({m_lpWork.get(), w, h, w * 3}, m_byArea, m_byMarked);
    // Rows are stored bottom-up.
    const QImage picture = QImage(m_lpWork.get(), w, h, w * 3, QImage::Format_BGR888).mirrored();
    QPainter p(this);
    // The picture is scaled into the fixed display rectangle whatever its grabbed size.
    p.drawImage(QRect(m_wPictureX, m_wPictureY, m_wDisplayWidth, m_wDisplayHeight), picture);
}

void CDetectionEditDialog::SetMarked(const MotionArea& marked) {
    // Repaints happen only when the marked cells change, and only the picture area is repainted.
    if (marked == m_byMarked)
        return;
    m_byMarked = marked;
    update(m_wPictureX, m_wPictureY, m_wDisplayWidth, m_wDisplayHeight);
}

void CDetectionEditDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    const QPoint pt = event->position().toPoint();
    // A press enters kPressed only from idle, on a cell, once a sized picture is ready; any other
    // press leaves the state as it is.
    if (m_byMouseState == kIdle && PictureReady() && MotionCellAt(Grid(), pt.x(), pt.y()) >= 0)
        m_byMouseState = kPressed;
}

void CDetectionEditDialog::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    const int cell = PictureReady() ? MotionCellAt(Grid(), pt.x(), pt.y()) : -1;
    switch (m_byMouseState) {
    case kIdle:
    case kPressed:
        // Off the grid, any hover or first-press marking is cleared.
        if (cell < 0) {
            SetMarked({});
        } else if (m_byMouseState == kPressed) {
            m_byMouseState = kDragging;
            m_ptAnchor = pt;
            MotionArea marked{};
            SetCell(marked, cell, true);
            // The marks are cleared first so SetMarked sees a change and repaints, even when the
            // hover had already marked this same cell.
            m_byMarked = {};
            SetMarked(marked);
        } else if (!IsCellSet(m_byMarked, cell)) {
            MotionArea marked{};
            SetCell(marked, cell, true);
            SetMarked(marked);
        }
        break;
    case kDragging:
        // Moves off the grid during a drag keep the last marked cells. A move back to the exact
        // anchor point changes nothing.
        if (cell >= 0) {
            m_ptCurrent = pt;
            if (m_ptCurrent != m_ptAnchor)
                SetMarked(MotionCellsInDrag(Grid(), m_ptAnchor.x(), m_ptAnchor.y(), pt.x(), pt.y()));
        }
        break;
    }
}

void CDetectionEditDialog::leaveEvent(QEvent* event) {
    // The pointer went onto a button or out of the dialog: the cell it left
    // is no longer under it (a drag keeps its cells until the button is up).
    if (m_byMouseState == kIdle)
        SetMarked({});
    QDialog::leaveEvent(event);
}

void CDetectionEditDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QDialog::mouseReleaseEvent(event);
    const QPoint pt = event->position().toPoint();
    const int cell = PictureReady() ? MotionCellAt(Grid(), pt.x(), pt.y()) : -1;
    // A press only stays kPressed while the pointer has not moved over the grid, since any such
    // move turns it into a drag.
    if (m_byMouseState == kPressed) {
        // A release off the grid after a press ends the press without a change.
        if (cell >= 0)
            FlipCell(m_byArea, cell);
        m_byMouseState = kIdle;
        update();
    } else if (m_byMouseState == kDragging) {
        // The drag's marked cells are flipped together and the marks cleared, so the next hover
        // starts from nothing.
        FlipCells(m_byArea, m_byMarked);
        m_byMarked = {};
        m_byMouseState = kIdle;
        update();
    }
}
