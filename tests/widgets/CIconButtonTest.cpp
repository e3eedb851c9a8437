/*
 * Tests the icon button's standalone image helpers (colour shift, grey and darker variants, image
 * placement by alignment) and then the widget itself. The widget tests cover setter return codes,
 * bitmap and icon slots with their masks, check-box and default-button modes, flat hover tracking,
 * link targets, and the popup-menu command. Setters return 0 on success and a non-zero code when
 * they refuse an argument, and the tests compare these codes directly.
 */
#include "widgets/DateTimeWidgetsTestApp.h"

#include "widgets/CIconButton.h"
#include "widgets/IconButtonImages.h"

#include <QDesktopServices>
#include <QMenu>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>

using namespace datetimetest;

TEST(IconButtonImagesTest, ColourShiftKeepsChannelsInRange) {
    QColor out;
    // All channels move by the same amount, cut to what the extreme channel can take. +100 on
    // (200,50,50) is limited to +55, giving (255,105,105); -255 is limited to -50, giving
    // (150,0,0). Shifts beyond ±255 return 5 and leave out untouched.
    ASSERT_EQ(ShiftColor(QColor(200, 50, 50), 100, out), 0);
    EXPECT_EQ(out, QColor(255, 105, 105));
    ASSERT_EQ(ShiftColor(QColor(200, 50, 50), -255, out), 0);
    EXPECT_EQ(out, QColor(150, 0, 0));
    ASSERT_EQ(ShiftColor(QColor(10, 20, 30), 0, out), 0);
    EXPECT_EQ(out, QColor(10, 20, 30));
    out = Qt::blue;
    EXPECT_EQ(ShiftColor(QColor(1, 2, 3), 256, out), 5);
    EXPECT_EQ(ShiftColor(QColor(1, 2, 3), -256, out), 5);
    EXPECT_EQ(out, QColor(Qt::blue));
}

TEST(IconButtonImagesTest, GreyAndDarker) {
    EXPECT_EQ(GreyColor(QColor(100, 150, 200)), QColor(140, 140, 140)); // 29.9 + 88.05 + 22.8 = 140.75
    // Each channel is scaled by 1 - factor and truncated: 201 × 0.75 = 150.75 gives 150, and 150 ×
    // 0.75 = 112.5 gives 112. A factor of 0 changes nothing, and 1.5 is ignored.
    EXPECT_EQ(DarkenColor(QColor(100, 150, 201), 0.25), QColor(75, 112, 150));
    EXPECT_EQ(DarkenColor(QColor(100, 150, 200), 0.0), QColor(100, 150, 200));
    EXPECT_EQ(DarkenColor(QColor(100, 150, 200), 1.5), QColor(100, 150, 200));
}

TEST(IconButtonImagesTest, ImageRectByAlignment) {
    ImageRectInput in;
    in.item = QRect(0, 0, 100, 40);
    in.clientRight = 100;
    in.imageWidth = 20;
    in.imageHeight = 10;
    QRect caption = in.item;

    // A 20x10 image in a 100x40 item with a 3-pixel margin. Centring across gives x = (100 - 20) /
    // 2 = 40, and centring down gives y = (40 - 10) / 2 = 15.
    in.align = 2; // right of the caption, no caption: centred across, top kept
    EXPECT_EQ(ComputeImageRect(in, caption), QRect(40, 0, 20, 10));
    EXPECT_EQ(caption, in.item);

    in.align = 0;
    EXPECT_EQ(ComputeImageRect(in, caption), QRect(40, 15, 20, 10));
    in.hasCaption = true;
    // With a caption, align 0 puts the image at the left margin and moves the caption's left edge
    // past it: 3 + 20 = 23.
    EXPECT_EQ(ComputeImageRect(in, caption), QRect(3, 15, 20, 10));
    EXPECT_EQ(caption.left(), 23);

    caption = in.item;
    in.align = 1;
    EXPECT_EQ(ComputeImageRect(in, caption), QRect(40, 3, 20, 10));
    EXPECT_EQ(caption.top(), 10);

    caption = in.item;
    in.align = 2;
    // Align 2 with a caption puts the image against the right margin at 100 - 20 - 3 = 77, and the
    // caption ends where the image starts.
    EXPECT_EQ(ComputeImageRect(in, caption), QRect(77, 15, 20, 10));
    EXPECT_EQ(caption.left(), 3);
    EXPECT_EQ(caption.right() + 1, 100 - 20 - 3);

    caption = in.item;
    in.align = 3;
    in.pressed = true;
    // Align 3 puts the image at the item's corner. Pressed shifts it one pixel each way, and
    // check-box mode cancels that shift.
    EXPECT_EQ(ComputeImageRect(in, caption), QRect(1, 1, 20, 10));
    in.checkBox = true;
    EXPECT_EQ(ComputeImageRect(in, caption), QRect(0, 0, 20, 10));
}

TEST(IconButtonTest, SettersReportCodes) {
    EnsureApplication();
    CIconButton button;
    // Out-of-range arguments are refused with a code and the old setting stays: align 4 returns 4,
    // and shift 2 returns 6 while PressedShift stays (0,2).
    EXPECT_EQ(button.SetImageAlign(3), 0);
    EXPECT_EQ(button.SetImageAlign(4), 4);
    EXPECT_EQ(button.SetPressedShift(1), 0);
    EXPECT_EQ(button.PressedShift(), QPoint(0, 2));
    EXPECT_EQ(button.SetPressedShift(2), 6);
    EXPECT_EQ(button.PressedShift(), QPoint(0, 2));
    QColor colour;
    // State index 6 is refused with code 3 by both the setter and the getter.
    EXPECT_EQ(button.SetStateColor(6, Qt::red), 3);
    EXPECT_EQ(button.GetStateColor(6, &colour), 3);
    EXPECT_EQ(button.SetStateColor(2, QColor(200, 50, 50)), 0);
    EXPECT_EQ(button.ShiftStateColor(2, 100), 0);
    EXPECT_EQ(button.GetStateColor(2, &colour), 0);
    EXPECT_EQ(colour, QColor(255, 105, 105));
    // ShiftStateColor passes on ShiftColor's code: 300 is beyond ±255, so it returns 5.
    EXPECT_EQ(button.ShiftStateColor(2, 300), 5);
    // CaptureBackground needs a parent image: null returns 5 and a real pixmap returns 0.
    EXPECT_EQ(button.CaptureBackground(nullptr), 5);
    button.SetTransparentBackground(FALSE);
    QPixmap parent(200, 100);
    parent.fill(Qt::green);
    EXPECT_EQ(button.CaptureBackground(&parent), 0);
    EXPECT_FALSE(button.SetHoverCursor(nullptr));
    QCursor hand(Qt::PointingHandCursor);
    EXPECT_TRUE(button.SetHoverCursor(&hand));
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
}

TEST(IconButtonTest, GreySecondBitmapKeepsTransparentAreas) {
    EnsureApplication();
    QImage bitmap(4, 2, QImage::Format_RGB32);
    bitmap.fill(QColor(255, 0, 0));
    bitmap.setPixelColor(1, 0, QColor(100, 150, 200));
    bitmap.setPixelColor(2, 1, QColor(10, 200, 30));
    CIconButton button;
    // The mask is 1 where a pixel equals the transparent colour (red) and 0 elsewhere. The
    // auto-grey second bitmap reuses that mask, so greying (100,150,200) to 140 leaves the
    // see-through pixels unchanged.
    ASSERT_EQ(button.SetBitmapImages(bitmap, QColor(255, 0, 0), QImage(), QColor(), CIconButton::kAutoGrey),
              0);
    const auto& first = button.Bitmap(0);
    const auto& second = button.Bitmap(1);
    ASSERT_FALSE(second.hBitmap.isNull());
    EXPECT_EQ(second.hBitmap.pixelColor(1, 0), QColor(140, 140, 140));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(first.hMask.pixelIndex(x, y), second.hMask.pixelIndex(x, y)) << x << "," << y;
            // Both draw see-through where the transparent colour was.
            EXPECT_EQ(qAlpha(first.drawn.pixel(x, y)) == 0, first.hMask.pixelIndex(x, y) == 1);
            EXPECT_EQ(qAlpha(second.drawn.pixel(x, y)) == 0, first.hMask.pixelIndex(x, y) == 1);
        }
    EXPECT_EQ(first.hMask.pixelIndex(0, 0), 1);
    EXPECT_EQ(first.hMask.pixelIndex(1, 0), 0);

    // No first bitmap: both slots stay empty.
    EXPECT_EQ(button.SetBitmapImages(QImage(), Qt::red, bitmap, Qt::red), 1);
    EXPECT_TRUE(button.Bitmap(0).hBitmap.isNull());
    EXPECT_TRUE(button.Bitmap(1).hBitmap.isNull());
    // A missing file loads nothing.
    EXPECT_EQ(button.LoadBitmapImages("/no/such/file.bmp", Qt::red, 0, nullptr, QColor()), 1);
}

TEST(IconButtonTest, DefaultButtonAndCheckBoxMode) {
    EnsureApplication();
    CIconButton defaultButton;
    // BS_DEFPUSHBUTTON also sets Qt's own default-button flag.
    defaultButton.PreSubclassWindow(CIconButton::BS_DEFPUSHBUTTON);
    EXPECT_TRUE(defaultButton.IsDefaultButton());
    EXPECT_TRUE(defaultButton.isDefault());

    CIconButton box;
    box.PreSubclassWindow(CIconButton::BS_CHECKBOX);
    box.resize(60, 30);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_EQ(box.SetBitmapImages(image, Qt::red, QImage(), QColor()), 0);
    // The resting rectangle is taken before any click, so it can be compared after the checked
    // state has been painted.
    const QRect resting = box.ImageRect(false);
    EXPECT_EQ(box.GetCheckState(), 0);
    box.click();
    EXPECT_EQ(box.GetCheckState(), 1);
    // Checked (drawn pressed): the image does not move in check-box mode.
    box.grab();
    EXPECT_EQ(box.ImageRect(false), resting);
    box.click();
    EXPECT_EQ(box.GetCheckState(), 0);
    // SetCheck(2) is stored as checked and SetCheck(3) as unchecked.
    box.SetCheck(2);
    EXPECT_EQ(box.GetCheckState(), 1);
    box.SetCheck(3);
    EXPECT_EQ(box.GetCheckState(), 0);

    // Outside check-box mode the check state never changes.
    CIconButton plain;
    plain.SetCheckState(1);
    EXPECT_EQ(plain.GetCheckState(), 0);
}

TEST(IconButtonTest, AutomaticIconsAndFitToImage) {
    EnsureApplication();
    QImage icon(16, 12, QImage::Format_ARGB32);
    icon.fill(QColor(100, 150, 200));
    icon.setPixelColor(0, 0, QColor(0, 0, 0));          // black stays black
    icon.setPixelColor(1, 0, QColor(255, 255, 255, 0)); // see-through stays
    CIconButton button;
    // The darker icon matches DarkenColor by 0.25: (100,150,200) becomes (75,112,150). Black
    // pixels and fully transparent pixels are carried over unchanged.
    ASSERT_EQ(button.SetIconImages(icon, QImage(), CIconButton::kAutoDarker), 0);
    const QImage& darker = button.Icon(1).hIcon;
    EXPECT_EQ(darker.pixelColor(5, 5), QColor(75, 112, 150));
    EXPECT_EQ(darker.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(qAlpha(darker.pixel(1, 0)), 0);
    ASSERT_EQ(button.SetIconImages(icon, QImage(), CIconButton::kAutoGrey), 0);
    EXPECT_EQ(button.Icon(1).hIcon.pixelColor(5, 5), QColor(140, 140, 140));
    // FitToImage resizes the button to the 16x12 icon and sets the image margin to zero.
    button.FitToImage();
    EXPECT_EQ(button.size(), QSize(16, 12));
    EXPECT_EQ(button.ImageMargin(), QPoint(0, 0));
    // A disabled button still paints its image (in the disabled look).
    button.setEnabled(false);
    EXPECT_FALSE(button.grab().isNull());
}

TEST(IconButtonTest, DefaultButtonGetsABlackFrameWhenNotFlat) {
    EnsureApplication();
    CIconButton button;
    button.resize(40, 20);
    button.PreSubclassWindow(CIconButton::BS_DEFPUSHBUTTON);
    ASSERT_FALSE(button.hasFocus());
    const QColor face = button.palette().color(QPalette::Button);
    // Pixel (0,10) is on the left border and turns black only once flat style is off. The middle
    // pixel (20,10) keeps the button face.
    EXPECT_NE(button.grab().toImage().pixelColor(0, 10), QColor(Qt::black)); // flat by default
    button.SetFlatStyle(FALSE);
    EXPECT_EQ(button.grab().toImage().pixelColor(0, 10), QColor(Qt::black));
    EXPECT_EQ(button.grab().toImage().pixelColor(20, 10), face);
}

TEST(IconButtonTest, DoubleClickGivesTwoClicks) {
    EnsureApplication();
    CIconButton button;
    button.resize(40, 20);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    const QPoint at(10, 10);
    Press(&button, at);
    Release(&button, at);
    // The second press arrives as a double-click event. It still has to count as a click, so the
    // two press-release pairs give two clicks.
    DoubleClick(&button, at);
    Release(&button, at);
    EXPECT_EQ(clicks, 2);
}

TEST(IconButtonTest, FlatHoverTracking) {
    EnsureApplication();
    QWidget window;
    window.resize(200, 100);
    auto* button = new CIconButton(&window);
    button->setGeometry(10, 10, 60, 30);
    window.show();
    // Entering with the left button already held does not light the button.
    Move(button, QPoint(5, 5), Qt::LeftButton);
    EXPECT_FALSE(button->IsHovered());
    Move(button, QPoint(5, 5), Qt::NoButton);
    EXPECT_TRUE(button->IsHovered());
    // Held and still over it: stays lit; moved off while held: dark.
    Move(button, QPoint(6, 6), Qt::LeftButton);
    EXPECT_TRUE(button->IsHovered());
    Move(button, QPoint(100, 6), Qt::LeftButton);
    EXPECT_FALSE(button->IsHovered());
    // A button that is not flat never lights.
    button->SetFlatStyle(FALSE);
    Move(button, QPoint(5, 5), Qt::NoButton);
    EXPECT_FALSE(button->IsHovered());
}

namespace {

// Registered as the URL handler for every scheme under test, so opened links are recorded here
// rather than passed to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> urls;
  public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

TEST(IconButtonTest, LinkTargetOpensOnlyWebAndFileUrls) {
    EnsureApplication();
    UrlCatcher catcher;
    for (const char* scheme : {"http", "https", "file", "ftp", "javascript", "smb"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");

    CIconButton button;
    const std::string longTarget = "http://example.com/" + std::string(300, 'a');
    button.SetLinkTarget(longTarget.c_str());
    // Targets are cut to their first 259 characters.
    EXPECT_EQ(button.LinkTarget().size(), 259);
    EXPECT_EQ(button.LinkTarget().toStdString(), longTarget.substr(0, 259));

    // Only http, https, file and bare local paths are opened, the last as a file URL. The other
    // schemes, a shell-like string and an empty target reach no handler.
    const char* opened[] = {"http://example.com/a", "https://example.com/b", "file:///tmp/x.txt",
                            "/tmp/y.txt"};
    const char* refused[] = {"ftp://example.com/", "javascript:alert(1)", "smb://server/share", "rm -rf ~",
                             ""};
    for (const char* target : opened) {
        button.SetLinkTarget(target);
        button.click();
    }
    for (const char* target : refused) {
        button.SetLinkTarget(target);
        button.click();
    }
    ASSERT_EQ(catcher.urls.size(), 4);
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("http://example.com/a")));
    EXPECT_EQ(catcher.urls[3], QUrl::fromLocalFile(QStringLiteral("/tmp/y.txt")));
    // The handlers are removed so later tests get the default behaviour.
    for (const char* scheme : {"http", "https", "file", "ftp", "javascript", "smb"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST(IconButtonTest, MenuCommandIsPostedAfterUnpressedRepaint) {
    EnsureApplication();
    QWidget window;
    auto* button = new CIconButton(&window);
    button->setGeometry(0, 0, 40, 20);
    window.show();
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("First"))->setData(7001);
    menu->addAction(QStringLiteral("Second"))->setData(7002);
    button->SetPopupMenu(menu);
    QList<int> commands;
    QObject::connect(button, &CIconButton::menuCommand, [&commands](int id) { commands.append(id); });
    // The zero-delay timer runs while the menu is open, makes the second item active and confirms
    // it with Return.
    QTimer::singleShot(0, menu, [menu] {
        menu->setActiveAction(menu->actions().at(1));
        Key(menu, Qt::Key_Return);
    });
    button->click();
    // Posted, not sent: nothing yet when the click returns.
    EXPECT_EQ(commands.count(), 0);
    // The command was posted rather than sent, so one round of event processing delivers it,
    // carrying the chosen action's data, 7002.
    QCoreApplication::processEvents();
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0), 7002);
}

#include "CIconButtonTest.moc"
