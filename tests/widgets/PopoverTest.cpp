/*
 * Checks popovers from plain arithmetic up to real screen pixels. The first tests call static
 * functions that turn an anchor point, a content size and a position into a frame, an arrow tip
 * and a window shape; others check the content controller and the two factory styles. A fixture
 * then shows popovers over a window with a focused line edit, to check focus, painting and
 * closing. The last test repeats the pixel checks on an X server that has no compositing manager.
 */
#include "widgets/Screenshot.h"
#include "widgets/base/VXBaseViewController.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/label/VXLabel.h"
#include "widgets/popover/VXPopover.h"
#include "widgets/popover/VXPopoverAnchor.h"
#include "widgets/popover/VXPopoverController.h"
#include "widgets/popover/VXPopoverFactory.h"

#include "platform/core/WindowTransparency.h"
#include "support/EventLoop.h"
#include "support/x11/XvfbServer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using widgettest::pixelAt;

// Position 0 puts the popover left of the anchor, 1 below, 2 right and 3 above; an unknown value
// such as 9 gives the same result as 2. The arrow adds its 6 to the width for left and right, and
// to the height for above and below.
TEST(VXPopoverTest, FramesForTheFourPositions)
{
    const QPointF anchor(500, 300);
    const QSizeF content(116, 29);
    // For position 0 the frame is 116 + 6 = 122 wide, so it starts at 500 - 122 = 378, and its tip
    // at x = 122 comes back to 500. Vertically 300 - 14.5 = 285.5, and the tip at 14.5 gives 300.
    const struct {
        int position;
        QRectF frame;
        QPointF contentOffset;
        QPointF tip;
    } cases[] = {
        {0, {500 - 6 - 116, 300 - 14.5, 122, 29}, {0, 0}, {122, 14.5}},
        {1, {500 - 58, 300, 116, 35}, {0, 6}, {58, 0}},
        {2, {500, 300 - 14.5, 122, 29}, {6, 0}, {0, 14.5}},
        {3, {500 - 58, 300 - 29 - 6, 116, 35}, {0, 0}, {58, 35}},
        {9, {500, 300 - 14.5, 122, 29}, {6, 0}, {0, 14.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const QRectF frame = VXPopover::frameForAnchor(anchor, content, c.position, 6);
        EXPECT_EQ(frame, c.frame);
        // The content moves by 6 just when the arrow is on its left (position 2) or above it
        // (position 1); otherwise it starts at the window's origin.
        EXPECT_EQ(VXPopover::contentOffset(c.position, 6), c.contentOffset);
        EXPECT_EQ(VXPopover::arrowTip(content, c.position, 6), c.tip);
        // The tip inside the window lands on the anchor.
        EXPECT_EQ(frame.topLeft() + c.tip, anchor);
    }
}

TEST(VXPopoverTest, AnchorsFromYUpRules)
{
    // A view at (200, 150), 80 × 20, in a window 300 high (Qt coordinates).
    const QRectF bounds(200, 150, 80, 20);
    // Results are in Qt coordinates, y downwards. Positions 0 to 3 give the middle of the left,
    // bottom, right and top edge: the bottom one is (200 + 40, 150 + 20) = (240, 170). Position 4
    // gives the bottom left corner.
    EXPECT_EQ(VXPopoverAnchor::labelAnchor(bounds, 300, 0), QPointF(200, 160));
    EXPECT_EQ(VXPopoverAnchor::labelAnchor(bounds, 300, 1), QPointF(240, 170));
    EXPECT_EQ(VXPopoverAnchor::labelAnchor(bounds, 300, 2), QPointF(280, 160));
    EXPECT_EQ(VXPopoverAnchor::labelAnchor(bounds, 300, 3), QPointF(240, 150));
    EXPECT_EQ(VXPopoverAnchor::labelAnchor(bounds, 300, 4), QPointF(200, 170));
    EXPECT_EQ(VXPopoverAnchor::hoverButtonAnchor(bounds, 300, 2), QPointF(280, 160));
    // The hover button's rules differ from the label's here: position 0 lies one full view width
    // left of the view (200 - 80 = 120), and position 1 is the bottom left corner instead of the
    // middle of the bottom edge.
    EXPECT_EQ(VXPopoverAnchor::hoverButtonAnchor(bounds, 300, 0), QPointF(120, 160));
    EXPECT_EQ(VXPopoverAnchor::hoverButtonAnchor(bounds, 300, 1), QPointF(200, 170));
}

TEST(VXPopoverControllerTest, TextBoxSizeAndPlacement)
{
    VXPopoverController controller(QStringLiteral("Reset to factory settings"));
    const QSizeF text = VXPopoverController::measureText(controller.text());
    // The box is the text plus a margin on both sides, 2 × 8 across and 2 × 6 down, which agrees
    // with the text field's place at (8, 6).
    EXPECT_EQ(controller.frameSize(), QSizeF(16 + text.width(), 12 + text.height()));
    EXPECT_EQ(controller.textField()->pos(), QPoint(8, 6));
    EXPECT_EQ(controller.textField()->text(), controller.text());
    EXPECT_EQ(controller.textField()->palette().color(QPalette::WindowText), VXColor::colorWithHex(0x282D30, 0.85f));

    // A long text wraps into a taller box rather than a wider one.
    const QString longText = QString(QStringLiteral("word ")).repeated(400);
    const QSizeF longSize = VXPopoverController::measureText(longText);
    // 1138 is the widest a measured text may get; beyond it the text must gain lines, which the
    // height check confirms against a short label.
    EXPECT_LE(longSize.width(), 1138);
    EXPECT_GT(longSize.height(), 3 * text.height());

    auto* view = new QWidget;
    view->resize(140, 70);
    VXPopoverController wrapper(view);
    // A given view keeps its own size as the frame, with no text margins added, and there is no
    // text field to ask for.
    EXPECT_EQ(wrapper.frameSize(), QSizeF(140, 70));
    EXPECT_EQ(wrapper.contentView(), view);
    EXPECT_EQ(wrapper.textField(), nullptr);
}

TEST(VXPopoverFactoryTest, StyleOfBothFactories)
{
    auto right = VXPopoverFactory::popoverWithVXStyle(new VXPopoverController(QStringLiteral("a")));
    auto left = VXPopoverFactory::popoverWithVXStylePosInLeft(new VXPopoverController(QStringLiteral("b")));
    // The loop borrows raw pointers, since unique_ptr cannot be copied into an initializer list;
    // right and left keep ownership.
    for (VXPopover* popover : {right.get(), left.get()}) {
        EXPECT_FALSE(popover->animates());
        EXPECT_EQ(popover->backgroundColor(), QColor(Qt::white));
        EXPECT_EQ(popover->borderWidth(), 0);
        EXPECT_EQ(popover->arrowHeight(), 6);
        EXPECT_EQ(popover->arrowWidth(), 8);
        EXPECT_TRUE(popover->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    }
    // Among the properties checked here, the position is the one in which the two styles differ.
    EXPECT_EQ(right->position(), 2);
    EXPECT_EQ(left->position(), 0);
}

// The shape is tested at single pixels, not against a whole outline. For position 0 the window is
// 122 × 29: the box covers x from 0 to 115 and the arrow 116 to 121, so (120, 14) is inside and
// (121, 0) is not. The box corner (0, 0) is outside because the corners are rounded.
TEST(VXPopoverTest, TheWindowShapeIsTheBoxAndItsArrow)
{
    const QSizeF content(116, 29);
    const struct {
        int position;
        QPoint inside[3];  // the box's middle, next to the arrow's tip, a box edge away from the corners
        QPoint outside[3]; // a box corner, the window corner beside the arrow, beside the arrow's root
    } cases[] = {
        {0, {{58, 14}, {120, 14}, {58, 0}}, {{0, 0}, {121, 0}, {117, 5}}},
        {1, {{58, 20}, {58, 2}, {0, 20}}, {{0, 6}, {0, 0}, {50, 3}}},
        {2, {{64, 14}, {2, 14}, {64, 0}}, {{121, 0}, {0, 0}, {3, 5}}},
        {3, {{58, 14}, {58, 32}, {0, 14}}, {{115, 0}, {0, 34}, {50, 31}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // The last two arguments are the arrow's height, 6, and its width, 8. For position 3 the
        // arrow is centred on x = 58 and spans about 54 to 62 at its root, which leaves (50, 31)
        // outside.
        const QRegion shape = VXPopover::windowShape(content, c.position, 6, 8);
        // The anchor does not matter here, because only the frame's size is used: no part of the
        // shape may lie beyond the window.
        const QRectF frame = VXPopover::frameForAnchor({}, content, c.position, 6);
        EXPECT_TRUE(QRect(QPoint(0, 0), frame.size().toSize()).contains(shape.boundingRect()));
        for (const QPoint& point : c.inside) {
            EXPECT_TRUE(shape.contains(point)) << point.x() << "," << point.y();
        }
        for (const QPoint& point : c.outside) {
            EXPECT_FALSE(shape.contains(point)) << point.x() << "," << point.y();
        }
    }
}

// Gives each test a shown, active window at (100, 100) with a focused line edit. A point in window
// coordinates is therefore 100 less in x and y than on the screen, which explains the expected
// values in the tests.
class ShownPopoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<VXBaseViewController>();
        window_->setGeometry(100, 100, 600, 360);
        window_->setAutoFillBackground(true);
        QPalette palette = window_->palette();
        // The page is light grey, not white, so that a popover's white box can be told from it in
        // the screenshot.
        palette.setColor(QPalette::Window, VXColor::colorWithHex(0xF3F5F7));
        window_->setPalette(palette);
        edit_ = new QLineEdit(window_.get());
        edit_->setGeometry(20, 20, 200, 28);
        window_->show();
        // The line edit gets real keyboard focus just while its window is the active one, so
        // activation comes before setFocus(), and the pending events are handled before a test
        // starts.
        QApplication::setActiveWindow(window_.get());
        edit_->setFocus();
        testsupport::processPendingEvents();
    }
    // A test may already have reset the window; a second reset of an empty pointer does nothing.
    // Popovers held by the test body are gone by now.
    void TearDown() override { window_.reset(); }

    std::unique_ptr<VXBaseViewController> window_;
    // Owned by window_ as its child, so this pointer must not be used once the window has been
    // reset.
    QLineEdit* edit_ = nullptr;
};

TEST_F(ShownPopoverTest, ShowingNeverTakesFocus)
{
    // Without focus at the start, the check at the end could not show that the popover left it
    // alone.
    ASSERT_TRUE(edit_->hasFocus());
    auto popover = VXPopoverFactory::popoverWithVXStyle(new VXPopoverController(QStringLiteral("Tip")));
    popover->showAtPoint(QPointF(300, 200), window_.get());
    testsupport::processPendingEvents();
    EXPECT_TRUE(popover->isVisible());
    EXPECT_FALSE(popover->isActiveWindow());
    EXPECT_EQ(QApplication::activeWindow(), window_.get());
    EXPECT_TRUE(edit_->hasFocus());
    // The tip is on the left edge of the frame, at screen x = 100 + 300 = 400. The frame is
    // centred on screen y = 100 + 200 = 300, hence half the height is taken off.
    EXPECT_EQ(popover->geometry().topLeft(), QPoint(400, 300 - popover->contentViewController()->height() / 2));
}

TEST_F(ShownPopoverTest, ArrowAndBoxArePainted)
{
    auto right = VXPopoverFactory::popoverWithVXStyle(new VXPopoverController(QStringLiteral("Right of the point")));
    right->showAtPoint(QPointF(300, 200), window_.get());
    const QImage image = right->grab().toImage();
    const qreal h = right->height();
    // The arrow takes the first 6 columns, so x = 3 is inside it at mid height, and (1, 1) is far
    // above its narrow tip.
    EXPECT_EQ(pixelAt(image, {3, h / 2}).alpha(), 255);        // the arrow, next to its tip
    EXPECT_EQ(pixelAt(image, {1, 1}).alpha(), 0);              // beside the arrow: transparent
    // x = 20 is past the arrow, and 3 above the bottom is inside the 6 pixel margin under the
    // text, so no letter can colour this pixel.
    EXPECT_EQ(pixelAt(image, {20, h - 3}), QColor(Qt::white)); // the box

    auto left = VXPopoverFactory::popoverWithVXStylePosInLeft(new VXPopoverController(QStringLiteral("Left")));
    left->showAtPoint(QPointF(300, 200), window_.get());
    const QImage leftImage = left->grab().toImage();
    const qreal w = left->width();
    EXPECT_EQ(pixelAt(leftImage, {w - 3, left->height() / 2.0}).alpha(), 255);
    EXPECT_EQ(pixelAt(leftImage, {w - 1, 1}).alpha(), 0);
    // QRect::right() is the last column inside the frame; adding 1 gives the edge itself, where
    // the tip meets screen x = 100 + 300.
    EXPECT_EQ(left->geometry().right() + 1, 400);
}

TEST_F(ShownPopoverTest, ClosesWhenItsWindowGoes)
{
    auto popover = VXPopoverFactory::popoverWithVXStyle(new VXPopoverController(QStringLiteral("Tip")));
    popover->showAtPoint(QPointF(10, 10), window_.get());
    ASSERT_TRUE(popover->isVisible());
    // The popover belongs to the test, not to the window, so it still exists afterwards and can be
    // asked whether it closed.
    window_.reset();
    EXPECT_FALSE(popover->isVisible());
    // Showing without a window or content does nothing.
    popover->showAtPoint(QPointF(10, 10), nullptr);
    EXPECT_FALSE(popover->isVisible());
    VXPopover empty;
    // A real window is passed this time, so that the lack of content is what keeps the popover
    // hidden.
    QWidget other;
    empty.showAtPoint(QPointF(1, 1), &other);
    EXPECT_FALSE(empty.isVisible());
}

TEST_F(ShownPopoverTest, ScreenshotOfBothStyles)
{
    auto* deviceName = VXLabel::labelWithText(QStringLiteral("Webcam firmware"), window_.get());
    deviceName->setFont(VXFont::systemFont(14, QFont::Medium));
    deviceName->setTextColor(VXColor::colorWithHex(0x282D30));
    deviceName->setGeometry(60, 150, 140, 24);
    deviceName->show();
    auto* other = VXLabel::labelWithText(QStringLiteral("Noise reduction"), window_.get());
    other->setFont(VXFont::systemFont(14, QFont::Medium));
    other->setTextColor(VXColor::colorWithHex(0x282D30));
    other->setAlignment(1);
    other->setGeometry(400, 250, 140, 24);
    other->show();
    auto right =
        VXPopoverFactory::popoverWithVXStyle(new VXPopoverController(QStringLiteral("Version 1.4.2 is installed")));
    // The label's right edge is at 60 + 140 = 200 and its middle at 150 + 12 = 162, so the arrow
    // touches the label.
    right->showAtPoint(QPointF(200, 162), window_.get());
    auto left = VXPopoverFactory::popoverWithVXStylePosInLeft(
        new VXPopoverController(QStringLiteral("Lowers steady background noise")));
    // Here the anchor is the middle of the other label's left edge: x = 400 and y = 250 + 12 =
    // 262.
    left->showAtPoint(QPointF(400, 262), window_.get());
    // Each popover is a window of its own, so the helper has to join them to the page's picture.
    // The pixel read below is 6 past the arrow and 3 into the box, still left of the text, which
    // starts 8 in.
    const QImage image = widgettest::grabWithPopovers(window_.get());
    EXPECT_FALSE(widgettest::saveScreenshot(image, QStringLiteral("popover-styles")).isEmpty());
    // The right-hand popover's box is white where it lies over the grey page.
    EXPECT_EQ(pixelAt(image, {200 + 6 + 3, 162}), QColor(Qt::white));
}

// On an X server without a compositing manager what a window leaves transparent shows black: the
// popover must show the page beneath its rounded corners and beside its arrow. The test starts an
// Xvfb of its own and runs itself there.
TEST(VXPopoverWithoutCompositor, ThePageShowsBesideTheCornersAndTheArrow)
{
    KESTROVA_RUN_ON_OWN_X_SERVER("VXPopoverWithoutCompositor.*");
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // Confirms the condition the test is about; with transparency working, the corners would look
    // right even without a window shape.
    EXPECT_FALSE(platform::WindowTransparency::shows());
    const QColor page = VXColor::colorWithHex(0x3C6E8F);
    VXBaseViewController window;
    window.setGeometry(100, 100, 600, 360);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, page);
    window.setPalette(palette);
    window.show();
    // Later checks read the screen, so the window must really be on it first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Each popover is kept with its anchor. The array is declared after the window, so the
    // popovers are destroyed before it.
    const struct {
        std::unique_ptr<VXPopover> popover;
        QPointF anchor;
    } shown[] = {
        {VXPopoverFactory::popoverWithVXStyle(new VXPopoverController(QStringLiteral("Version 1.4.2 is installed"))),
         {200, 120}},
        {VXPopoverFactory::popoverWithVXStylePosInLeft(
             new VXPopoverController(QStringLiteral("Lowers steady background noise"))),
         {400, 240}},
    };
    for (const auto& s : shown) {
        s.popover->showAtPoint(s.anchor, &window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s.popover.get()));
        // With no transparency to rely on, the popover must cut its window to the shape of box and
        // arrow.
        EXPECT_TRUE(s.popover->isShaped());
    }
    // What the X server shows: the screen's own pixels, not the windows' buffers.
    const auto screen = [] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); };
    // Inside the box, in the margin left of the text.
    const auto boxMiddle = [](const VXPopover& popover) {
        const QRect content = popover.contentViewController()->geometry();
        // The content's geometry is relative to the popover, so the popover's screen position is
        // added. 3 pixels in is still within the 8 pixel text margin.
        return popover.geometry().topLeft() + QPoint(content.left() + 3, content.center().y());
    };
    QImage image;
    // An exposed window may not have its pixels on the screen yet, so the screen is grabbed again
    // until both boxes are white. The last grab stays in image, and the checks below read that
    // same picture.
    const bool bothShown = testsupport::processEventsUntil([&] {
        image = screen();
        return std::all_of(std::begin(shown), std::end(shown),
                           [&](const auto& s) { return image.pixelColor(boxMiddle(*s.popover)) == QColor(Qt::white); });
    });
    // Saved before the assertion, so that a picture is there to look at when the popovers never
    // appeared.
    widgettest::saveScreenshot(image.copy(window.geometry()), QStringLiteral("popover-styles-x11-no-compositor"));
    ASSERT_TRUE(bothShown);

    for (const auto& s : shown) {
        const QRect frame = s.popover->geometry();
        // arrowTip() answers in popover coordinates; adding the frame's corner gives the tip on
        // the screen.
        const QPoint tip = frame.topLeft() + s.popover
                                                 ->arrowTip(s.popover->contentViewController()->size(),
                                                            s.popover->position(), s.popover->arrowHeight())
                                                 .toPoint();
        // A popover placed to the right of its anchor has its arrow on its own left side.
        const bool arrowOnTheLeft = s.popover->position() == VXPopover::Right;
        const QPoint besideTheArrow =
            arrowOnTheLeft ? frame.topLeft() + QPoint(1, 1) : frame.topRight() + QPoint(-1, 1);
        // These are the two box corners away from the arrow; on the arrow's side the frame's
        // corners belong to the arrow strip. QRect's corners are inclusive, so each is a pixel of
        // the window, cut off by the rounding.
        const QPoint boxCorners[] = {arrowOnTheLeft ? frame.topRight() : frame.topLeft(),
                                     arrowOnTheLeft ? frame.bottomRight() : frame.bottomLeft()};
        for (const QPoint& point : boxCorners) {
            EXPECT_EQ(image.pixelColor(point), page) << point.x() << "," << point.y();
        }
        EXPECT_EQ(image.pixelColor(besideTheArrow), page);
        // From the tip, 3 pixels towards the box is halfway along the 6 pixel arrow, which has to
        // be white like the box.
        EXPECT_EQ(image.pixelColor(tip + QPoint(arrowOnTheLeft ? 3 : -3, 0)), QColor(Qt::white));
    }
}

} // namespace
