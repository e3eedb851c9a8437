/*
 * Shows one of several skin images as a button face: three single faces (flat, focus, selected) or
 * matching arrays of normal and hover images picked by m_wImageIndex. Loaders and the index, cycle
 * and toggle methods change that state under m_lock and record the face through ShowLocked, which
 * asks for a repaint. paintEvent draws ShownImage, which derives a face from the style bits while
 * none is recorded, and RequestRepaint lets these methods run from other threads.
 */
#include "widgets/CVtxButton.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThread>

#include "widgets/SkinImage.h"

CVtxButton::CVtxButton(QWidget* parent) : QAbstractButton(parent) {
    // Mouse tracking delivers moves with no button held, which hover faces need; paintEvent draws
    // the whole face itself.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

CVtxButton::~CVtxButton() = default;

void CVtxButton::CreateButton(QWidget* parent, const QRect& rect, int controlId, bool visible) {
    // Reparenting happens only on a real change, since setParent hides the widget.
    if (parent != parentWidget())
        setParent(parent);
    setGeometry(rect);
    m_nID = controlId;
    m_fCreated = true;
    setVisible(visible);
}

int CVtxButton::LoadButtonBitmap(const char* file, WORD style) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Reset to one null entry first, so a failed load leaves no old face while style and loaded
    // flag keep their old values.
    m_phNormalBitmaps.assign(1, QImage());
    QImage image = LoadSkinImage(file ? file : "");
    if (image.isNull())
        return 0;
    m_phNormalBitmaps[0] = std::move(image);
    m_wStyle = style;
    m_wImageCount = 0;
    m_fLoaded = true;
    RequestRepaint();
    return 1;
}

int CVtxButton::LoadButtonBitmap(WORD count, const ImagePair* pairs, WORD style) {
    std::lock_guard<std::mutex> lock(m_lock);
    // pairs must hold count entries. On a failed load the count and earlier images stay set, but
    // style and loaded flag do not change.
    m_wImageCount = count;
    m_phNormalBitmaps.assign(count, QImage());
    m_phHoverBitmaps.assign(count, QImage());
    for (WORD i = 0; i < count; ++i) {
        QImage normal = LoadSkinImage(pairs[i].normal ? pairs[i].normal : "");
        if (normal.isNull())
            return 0;
        m_phNormalBitmaps[i] = std::move(normal);
        QImage hover = LoadSkinImage(pairs[i].hover ? pairs[i].hover : "");
        if (hover.isNull())
            return 0;
        m_phHoverBitmaps[i] = std::move(hover);
    }
    m_wStyle = style;
    m_fLoaded = true;
    RequestRepaint();
    return 1;
}

int CVtxButton::LoadButtonBitmap(const std::string& flat, const std::string& focus,
                                 const std::string& selected, WORD style) {
    std::lock_guard<std::mutex> lock(m_lock);
    // All three faces are cleared first, so a failure part way leaves only the faces loaded before
    // it.
    m_hFlatBitmap = QImage();
    m_hFocusBitmap = QImage();
    m_hSelectedBitmap = QImage();
    m_hFlatBitmap = LoadSkinImage(flat);
    if (m_hFlatBitmap.isNull())
        return 0;
    m_hFocusBitmap = LoadSkinImage(focus);
    if (m_hFocusBitmap.isNull())
        return 0;
    m_hSelectedBitmap = LoadSkinImage(selected);
    if (m_hSelectedBitmap.isNull())
        return 0;
    m_wStyle = style;
    m_fLoaded = true;
    RequestRepaint();
    return 1;
}

int CVtxButton::SetImageIndex(int index) {
    std::lock_guard<std::mutex> lock(m_lock);
    const int current = m_wImageIndex.load();
    // An index of -1 only reports the index before the current one and changes nothing: with 4
    // images and index 0 it returns 3.
    if (index == -1)
        return current == 0 ? int(m_wImageCount) - 1 : current - 1;
    // An out-of-range index keeps the current one, which is still shown again below.
    if (index >= 0 && index < int(m_wImageCount))
        m_wImageIndex = index;
    if (m_phNormalBitmaps.empty())
        return -1;
    ShowLocked(Face::Normal, m_wImageIndex.load());
    return 1;
}

int CVtxButton::SetStateImage(int state) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Only states 1 to 3 act; they are stored as the index in the same 1-to-3 numbering that the
    // VTX_STATE branch of ChooseDrawItemFaceLocked reads.
    if (state < 1 || state > 3)
        return 1;
    ShowLocked(state == 1 ? Face::Flat : state == 2 ? Face::Focus : Face::Selected, 0);
    m_wImageIndex = state;
    return 1;
}

int CVtxButton::PreviousImage() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_phNormalBitmaps.empty() || m_wImageCount == 0)
        return 1;
    const int current = m_wImageIndex.load();
    // Steps back with wrap-around: with 3 images, index 0 becomes 2.
    m_wImageIndex = current == 0 ? m_wImageCount - 1 : current - 1;
    ShowLocked(Face::Normal, m_wImageIndex.load());
    return 1;
}

int CVtxButton::CycleImages() {
    std::lock_guard<std::mutex> lock(m_lock);
    const int next = m_wImageIndex.load() + 1;
    // Steps forward with wrap-around: with 3 images, index 2 becomes 0.
    m_wImageIndex = next < int(m_wImageCount) ? next : 0;
    if (!m_phNormalBitmaps.empty())
        ShowLocked(Face::Normal, m_wImageIndex.load());
    return 1;
}

int CVtxButton::CycleThreeStates() {
    std::lock_guard<std::mutex> lock(m_lock);
    // Uses 0 to 2 for flat, focus and selected, unlike SetStateImage's 1 to 3; any other index
    // leaves the face unchanged.
    switch (m_wImageIndex.load()) {
    case 0:
        ShowLocked(Face::Focus, 0);
        m_wImageIndex = 1;
        break;
    case 1:
        ShowLocked(Face::Selected, 0);
        m_wImageIndex = 2;
        break;
    case 2:
        ShowLocked(Face::Flat, 0);
        m_wImageIndex = 0;
        break;
    default:
        break;
    }
    return 1;
}

int CVtxButton::ToggleImage() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_fToggleOn = !m_fToggleOn;
    // Toggle on shows the flat face, off the selected one, the same mapping
    // ChooseDrawItemFaceLocked uses for push styles.
    ShowLocked(m_fToggleOn ? Face::Flat : Face::Selected, 0);
    return 1;
}

void CVtxButton::SetShapeRegion(int shape) {
    // The shape spans the client rectangle at the current size; a later resize keeps this mask
    // until it is rebuilt.
    m_Shape.BuildShape(WinRect{0, 0, width(), height()}, shape);
    QRegion region;
    m_Shape.CreatePolygonRegion(region, 0);
    setMask(region);
    update();
}

void CVtxButton::SetRegionFromShape(const CVtxPolygonSet& set) {
    m_Shape.CopyFrom(set);
    QRegion region;
    m_Shape.CreatePolygonRegion(region, 0);
    setMask(region);
    update();
}

CVtxButton::Face CVtxButton::ShownFace() const {
    std::lock_guard<std::mutex> lock(m_lock);
    // Works on copies so that deriving a face from the style leaves the recorded face at None.
    Face f = m_face;
    int i = m_faceIndex;
    if (f == Face::None)
        ChooseDrawItemFaceLocked(f, i);
    return f;
}

int CVtxButton::ShownIndex() const {
    std::lock_guard<std::mutex> lock(m_lock);
    Face f = m_face;
    int i = m_faceIndex;
    if (f == Face::None)
        ChooseDrawItemFaceLocked(f, i);
    return i;
}

QImage CVtxButton::Image(Face face, int index) const {
    std::lock_guard<std::mutex> lock(m_lock);
    switch (face) {
    case Face::Flat:
        return m_hFlatBitmap;
    case Face::Focus:
        return m_hFocusBitmap;
    case Face::Selected:
        return m_hSelectedBitmap;
    case Face::Normal:
        return index >= 0 && size_t(index) < m_phNormalBitmaps.size() ? m_phNormalBitmaps[size_t(index)]
                                                                      : QImage();
    case Face::Hover:
        return index >= 0 && size_t(index) < m_phHoverBitmaps.size() ? m_phHoverBitmaps[size_t(index)]
                                                                     : QImage();
    case Face::None:
        break;
    }
    return {};
}

QImage CVtxButton::ShownImage() const {
    Face f;
    int i;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        f = m_face;
        i = m_faceIndex;
        if (f == Face::None)
            ChooseDrawItemFaceLocked(f, i);
    }
    return Image(f, i);
}

void CVtxButton::ChooseDrawItemFaceLocked(Face& face, int& index) const {
    const WORD s = m_wStyle;
    const int current = m_wImageIndex.load();
    index = 0;
    // The order of tests sets precedence when several style bits are set; the caller holds m_lock.
    // An index outside a style's range gives Face::None, which draws nothing.
    if (s & VTX_SINGLE) {
        face = Face::Normal;
    } else if (s & VTX_STATE) {
        face = current == 1   ? Face::Flat
               : current == 2 ? Face::Focus
               : current == 3 ? Face::Selected
                              : Face::None;
    } else if (s & (VTX_PUSH | VTX_PUSH_HOVER)) {
        face = m_fToggleOn ? Face::Flat : Face::Selected;
    } else if (s & VTX_THREE_STATE) {
        face = current == 0   ? Face::Flat
               : current == 1 ? Face::Focus
               : current == 2 ? Face::Selected
                              : Face::None;
    } else if (s & (VTX_CYCLE | VTX_ARRAY)) {
        face = Face::Normal;
        index = current;
    } else {
        face = m_fToggleOn ? Face::Flat : Face::Selected;
    }
}

void CVtxButton::ShowLocked(Face face, int index) {
    m_face = face;
    m_faceIndex = index;
    RequestRepaint();
}

void CVtxButton::RequestRepaint() {
    if (QThread::currentThread() == thread()) {
        update();
        return;
    }
    // From another thread at most one queued repaint is pending; the flag is cleared before update
    // so a later change can queue again, and the QPointer drops the call if the button is gone.
    if (m_repaintQueued.exchange(true))
        return;
    QPointer<CVtxButton> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            self->m_repaintQueued = false;
            self->update();
        },
        Qt::QueuedConnection);
}

void CVtxButton::paintEvent(QPaintEvent*) {
    QImage image = ShownImage();
    if (image.isNull())
        return;
    // The background is not cleared, so where the image is smaller than the button that area is
    // left unpainted.
    QPainter painter(this);
    if (!isEnabled()) {
        // A disabled button: its face in grey, faded, so it does not look
        // like a button that answers.
        image = image.convertToFormat(QImage::Format_Grayscale8);
        painter.fillRect(rect(), QColor(96, 96, 96));
        painter.setOpacity(0.45);
    }
    // Copied at its own size to the origin, cut at the button's size.
    painter.drawImage(QPoint(0, 0), image, QRect(0, 0, width(), height()));
}

bool CVtxButton::InsideClient(const QPoint& p) const {
    // Bounds include the last pixel: a button 40 wide accepts x from 0 to 39.
    return p.x() >= 0 && p.y() >= 0 && p.x() <= width() - 1 && p.y() <= height() - 1;
}

void CVtxButton::OnMouseMove(const QPoint& point) {
    std::lock_guard<std::mutex> lock(m_lock);
    constexpr WORD hoverStyles = VTX_HOVER | VTX_CYCLE | VTX_PUSH_HOVER | VTX_ARRAY;
    // Only the first move inside counts, and only for hover styles; cycle and array styles show
    // the hover image at the current index, the others the focus face.
    if (m_fMouseInside || !(m_wStyle & hoverStyles) || !InsideClient(point))
        return;
    m_fMouseInside = true;
    if (m_wStyle & (VTX_CYCLE | VTX_ARRAY))
        ShowLocked(Face::Hover, m_wImageIndex.load());
    else
        ShowLocked(Face::Focus, 0);
}

int CVtxButton::OnMouseLeave() {
    std::lock_guard<std::mutex> lock(m_lock);
    constexpr WORD hoverStyles = VTX_HOVER | VTX_CYCLE | VTX_PUSH_HOVER | VTX_ARRAY;
    if (!m_fMouseInside || !(m_wStyle & hoverStyles))
        return 0;
    m_fMouseInside = false;
    // Restores what OnMouseMove replaced: the normal image at the current index, or the flat face.
    if (m_wStyle & (VTX_CYCLE | VTX_ARRAY))
        ShowLocked(Face::Normal, m_wImageIndex.load());
    else
        ShowLocked(Face::Flat, 0);
    return 0;
}

void CVtxButton::OnLButtonDown() {
    WORD style;
    bool released;
    {
        // Style and toggle state are copied and the lock released before calling ToggleImage or
        // the cycle methods, which lock m_lock again.
        std::lock_guard<std::mutex> lock(m_lock);
        style = m_wStyle;
        released = m_fToggleOn;
    }
    // A push button toggles only when released, so a press shows the selected face and OnLButtonUp
    // brings back the flat one.
    if ((style & (VTX_PUSH | VTX_PUSH_HOVER)) && released)
        ToggleImage();
    else if (style & VTX_THREE_STATE)
        CycleThreeStates();
    else if (style & VTX_CYCLE)
        CycleImages();
}

void CVtxButton::OnLButtonUp() {
    WORD style;
    bool pressed;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        style = m_wStyle;
        pressed = !m_fToggleOn;
    }
    if ((style & (VTX_PUSH | VTX_PUSH_HOVER)) && pressed)
        ToggleImage();
}

void CVtxButton::mouseMoveEvent(QMouseEvent* event) {
    QAbstractButton::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    if (InsideClient(p))
        OnMouseMove(p);
    else if (m_fMouseInside)
        OnMouseLeave(); // the pointer left while the button holds it
}

void CVtxButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    if (isEnabled()) // a disabled button shows no hover
        OnMouseMove(event->position().toPoint());
}

void CVtxButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    OnMouseLeave();
}

void CVtxButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLButtonDown();
    QAbstractButton::mousePressEvent(event);
}

void CVtxButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLButtonUp();
    QAbstractButton::mouseReleaseEvent(event);
}

bool CVtxButton::hitButton(const QPoint& pos) const {
    // A click anywhere in the client rectangle counts as a hit.
    return InsideClient(pos);
}
