// The skinned push button: it shows bitmaps loaded from skin files instead of
// a drawn face. A button holds either three images (flat, focus, selected) or
// an array of normal images with a matching array of hover images, a style
// word that says how presses and the pointer change the picture, and an image
// index its owner sets. The image shown is kept as state and painted by
// paintEvent; an image change from a worker thread is stored there and the
// repaint queued to the interface thread.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QRegion>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "widgets/CVtxPolygonSet.h"

class CVtxButton : public QAbstractButton {
    Q_OBJECT
  public:
    enum Style : WORD {
        VTX_HOVER = 0x01,
        VTX_PUSH = 0x02,
        VTX_STATE = 0x04,
        VTX_THREE_STATE = 0x08,
        VTX_CYCLE = 0x10,
        VTX_PUSH_HOVER = 0x20,
        VTX_ARRAY = 0x40,
        VTX_SINGLE = 0x80,
    };
    // Which image is on the face.
    enum class Face { None, Flat, Focus, Selected, Normal, Hover };

    struct ImagePair {
        const char* normal;
        const char* hover;
    };

    explicit CVtxButton(QWidget* parent = nullptr);
    ~CVtxButton() override;

    // Makes the button a child of parent at rect with a control id (the
    // owner's command id); visible unless hidden is set.
    void CreateButton(QWidget* parent, const QRect& rect, int controlId, bool visible);
    int ControlId() const { return m_nID; }
    bool IsCreated() const { return m_fCreated; }

    // Single image.
    int LoadButtonBitmap(const char* file, WORD style);
    // count {normal, hover} pairs.
    int LoadButtonBitmap(WORD count, const ImagePair* pairs, WORD style);
    // Flat, focus and selected images.
    int LoadButtonBitmap(const std::string& flat, const std::string& focus, const std::string& selected,
                         WORD style);

    int SetImageIndex(int index);
    int SetStateImage(int state);
    int PreviousImage();
    int CycleImages();
    int CycleThreeStates();
    int ToggleImage();

    void SetShapeRegion(int shape);
    void SetRegionFromShape(const CVtxPolygonSet& set);

    // State, for owners and tests.
    WORD Style() const { return m_wStyle; }
    int ImageIndex() const { return m_wImageIndex.load(); }
    WORD ImageCount() const { return m_wImageCount; }
    bool Loaded() const { return m_fLoaded; }
    bool ToggleOn() const { return m_fToggleOn; }
    bool MouseInside() const { return m_fMouseInside; }
    Face ShownFace() const;
    int ShownIndex() const;
    // A copy of the image on the face (null when none).
    QImage ShownImage() const;
    // A copy of one loaded image, for checks.
    QImage Image(Face face, int index = 0) const;

    // Pointer handling as the owner-drawn button defines it (also reached
    // through Qt's events).
    void OnMouseMove(const QPoint& point);
    int OnMouseLeave();
    void OnLButtonDown();
    void OnLButtonUp();

    CVtxPolygonSet m_Shape;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    // Chooses the face the way a full redraw does (by the first matching style bit).
    void ChooseDrawItemFaceLocked(Face& face, int& index) const;
    void ShowLocked(Face face, int index);
    void RequestRepaint();
    bool InsideClient(const QPoint& p) const;

    mutable std::mutex m_lock; // images and the face; taken briefly
    QImage m_hFlatBitmap;
    QImage m_hFocusBitmap;
    QImage m_hSelectedBitmap;
    bool m_fMouseInside = false;
    WORD m_wStyle = 0;
    bool m_fToggleOn = true;
    bool m_fLoaded = false;
    std::atomic<int> m_wImageIndex{0};
    WORD m_wImageCount = 0;
    std::vector<QImage> m_phNormalBitmaps; // empty: absent
    std::vector<QImage> m_phHoverBitmaps;
    Face m_face = Face::None; // None: paint as a full redraw would
    int m_faceIndex = 0;
    int m_nID = 0;
    bool m_fCreated = false;
    std::atomic<bool> m_repaintQueued{false};
};
