// The insert-a-device animation of the no-device page: what a round shows, its pixels, and that it
// plays on the platform clock only while the page is visible.
#include "pages/VXInsertDeviceAnimation.h"
#include "pages/VXNoDeviceController.h"
#include "widgets/Screenshot.h"

#include "platform/core/Clock.h"
#include "platform/core/ServiceSettings.h"
#include "support/EventLoop.h"

#include <QEvent>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Animation = VXInsertDeviceAnimation;

// Paints one frame off screen, with no widget or clock involved. A new QImage holds uninitialised
// pixels, so the white fill is what lets the tests read a white pixel as "nothing painted here".
QImage drawFrame(const Animation::Frame& frame)
{
    QImage image(Animation::kPictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    Animation::paintFrame(painter, frame);
    return image;
}

// Ranges rather than one exact colour, so shades of blue pass. White fails on red (255 is not
// below 120), and the grey plug 8F97A3 fails on blue (163 is not above 200).
bool isBlue(const QColor& color)
{
    return color.blue() > 200 && color.red() < 120;
}

// Checks frameAt() as a pure function of the milliseconds passed in, including times beyond one
// round, which must wrap to the same frames.
TEST(InsertDeviceAnimation, ARoundSlidesThePlugInLightsTheScreenAndDrawsThePlugBack)
{
    constexpr auto slide = Animation::kSlideMs;
    constexpr auto connected = Animation::kConnectedMs;
    const struct {
        std::int64_t ms;
        qreal plugDistance;
        // Expected Frame::connected, from 0 for dark to 1 for fully lit. It is halfway after a
        // tenth of the connected phase, holds 1 until that phase's last millisecond, and is 0
        // again midway through the return.
        qreal lit;
    } cases[] = {
        {0, Animation::kPlugTravel, 0},
        {slide / 2, Animation::kPlugTravel / 2, 0},
        {slide, 0, 0},
        {slide + connected / 10, 0, 0.5},
        {slide + connected - 1, 0, 1},
        {slide + connected + Animation::kReturnMs / 2, Animation::kPlugTravel / 2, 0},
        {Animation::kRoundMs, Animation::kPlugTravel, 0},                 // the next round
        {Animation::kRoundMs + slide / 2, Animation::kPlugTravel / 2, 0}, // rounds repeat
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        const Animation::Frame frame = Animation::frameAt(c.ms);
        EXPECT_NEAR(frame.plugDistance, c.plugDistance, 1e-9);
        EXPECT_NEAR(frame.connected, c.lit, 1e-9);
    }
    // The plug only moves forward while sliding in.
    for (std::int64_t ms = 0; ms + 10 <= slide; ms += 10) {
        // Equal neighbours pass, so the plug may rest but not move back. The loop bound keeps the
        // later sample within the slide, before the return phase where the distance grows again.
        EXPECT_GE(Animation::frameAt(ms).plugDistance, Animation::frameAt(ms + 10).plugDistance);
    }
}

TEST(InsertDeviceAnimation, PixelsOfTheStartAndOfThePluggedInDevice)
{
    const QImage start = drawFrame(Animation::frameAt(0));
    // Halfway through the connected phase the plug is fully in and the screen has finished
    // lighting up, so the colours are no longer blending.
    const QImage plugged = drawFrame(Animation::frameAt(Animation::kSlideMs + Animation::kConnectedMs / 2));
    widgettest::saveScreenshot(plugged, QStringLiteral("pages-insert-device-plugged"));
    const QPoint plugAtThePort(495, 70);
    const QPoint screen(600, 50); // off the tick
    const QPoint light(125, 70);
    EXPECT_EQ(start.pixelColor(plugAtThePort), QColor(Qt::white)) << "the plug is still far from the port";
    EXPECT_EQ(plugged.pixelColor(plugAtThePort), QColor(0x8F, 0x97, 0xA3));
    EXPECT_EQ(start.pixelColor(screen), QColor(Qt::white));
    EXPECT_TRUE(isBlue(plugged.pixelColor(screen))) << plugged.pixelColor(screen).name().toStdString();
    EXPECT_FALSE(isBlue(start.pixelColor(light)));
    EXPECT_TRUE(isBlue(plugged.pixelColor(light)));
    // The tick on the lit screen.
    EXPECT_EQ(plugged.pixelColor(613, 79), QColor(Qt::white));
}

// Puts each test on a virtual clock, so time moves only through advanceMs(). The clock instance is
// global and must be replaced before a page is created; each page is local to its test body and is
// gone before TearDown puts a real clock back.
class NoDevicePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ServiceSettings::instance().setValuesForTesting(QJsonObject{}); // no banner request
        clock_ = std::make_shared<platform::VirtualClock>();
        platform::Clock::setInstance(clock_);
    }
    void TearDown() override { platform::Clock::setInstance(std::make_shared<platform::RealClock>()); }

    std::shared_ptr<platform::VirtualClock> clock_;
};

TEST_F(NoDevicePage, PictureAndHintStayOnThePageInTheSmallestWindow)
{
    VXNoDeviceController page;
    const QLabel* hint = page.hintLabel();
    // The picture's geometry is relative to its parent, so the parent's size, not the page's, is
    // the measure for the checks below.
    const QWidget* content = page.insertPicture()->parentWidget();
    for (const QSize size : {QSize(1046, 640), QSize(705, 448)}) { // the devices tab by default, at its smallest
        SCOPED_TRACE(size.width());
        page.resize(size);
        const QRect picture = page.insertPicture()->geometry();
        EXPECT_EQ(picture.height(), 140);
        EXPECT_EQ(picture.width(), std::min(800, content->width()));
        // One pixel of slack for integer rounding: an 800 wide picture at x 0 has its QRect centre
        // at 399, while half of 800 is 400.
        EXPECT_NEAR(picture.center().x(), content->width() / 2, 1);
        EXPECT_TRUE(content->rect().contains(picture));
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap of
        // 20. A picture at y 100 ends at row 239, and the hint starts at 260.
        EXPECT_EQ(hint->y(), picture.bottom() + 1 + 20);
        EXPECT_TRUE(content->rect().contains(hint->geometry())) << "the hint under the picture stays on the page";
    }
    page.resize(1046, 640);
    // The picture alone is centred, without counting the hint below it.
    EXPECT_EQ(page.insertPicture()->y(), (content->height() - 140) / 2) << "centred when there is room";
}

TEST_F(NoDevicePage, TheAnimationPlaysOnTheClockWhileThePageIsShown)
{
    VXNoDeviceController page;
    Animation* animation = page.insertPicture();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->size(), QSize(800, 140));
    EXPECT_FALSE(animation->isPlaying());

    page.show();
    testsupport::processPendingEvents();
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_EQ(animation->currentFrame().plugDistance, Animation::kPlugTravel);
    clock_->advanceMs(Animation::kSlideMs / 2);
    EXPECT_NEAR(animation->currentFrame().plugDistance, Animation::kPlugTravel / 2, 5);
    // Together with the half slide above, this reaches the middle of the connected phase.
    clock_->advanceMs(Animation::kSlideMs / 2 + Animation::kConnectedMs / 2);
    EXPECT_EQ(animation->currentFrame().connected, 1);
    const QImage shown = page.grab().toImage();
    widgettest::saveScreenshot(shown, QStringLiteral("pages-no-device-animation"));
    // The point is in the picture's coordinates and has to be mapped, because the grab covers the
    // whole page.
    const QPoint screen = animation->mapTo(&page, QPoint(600, 50));
    EXPECT_TRUE(isBlue(widgettest::pixelAt(shown, screen))) << widgettest::pixelAt(shown, screen).name().toStdString();

    // Once the screen is lit the picture stands still until the plug goes back: nothing is painted.
    class PaintCount : public QObject {
    public:
        // Returning false lets the event go on to the animation, so counting does not change what
        // is painted.
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
        int paints = 0;
    } paintCount;
    // Delivers paints still queued from the steps above before counting starts; otherwise they
    // would be counted as repaints of the still picture.
    testsupport::processPendingEvents();
    animation->installEventFilter(&paintCount);
    // Stops 100 ms before the connected phase ends; the 200 ms step further down then lands 100 ms
    // into the return.
    clock_->advanceMs(Animation::kConnectedMs / 2 - 100);
    testsupport::processPendingEvents();
    EXPECT_EQ(paintCount.paints, 0);
    clock_->advanceMs(200); // the plug is on its way back
    testsupport::processPendingEvents();
    EXPECT_GT(paintCount.paints, 0);
    animation->removeEventFilter(&paintCount);

    page.hide();
    EXPECT_FALSE(animation->isPlaying());
    const Animation::Frame hidden = animation->currentFrame();
    // A whole slide would visibly move a running plug, so an unchanged distance shows that hiding
    // froze the frame.
    clock_->advanceMs(Animation::kSlideMs);
    EXPECT_EQ(animation->currentFrame().plugDistance, hidden.plugDistance);

    // Shown again, a round starts from the beginning.
    page.show();
    testsupport::processPendingEvents();
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_EQ(animation->currentFrame().plugDistance, Animation::kPlugTravel);
}

// Separates playing from moving: during the still part the animation is playing but not moving.
// Pending clock callbacks measure what the idle page costs.
TEST_F(NoDevicePage, TheIdlePageCostsNothingOnceStillAndStopsAfterAFewRounds)
{
    VXNoDeviceController page;
    Animation* animation = page.insertPicture();
    page.show();
    testsupport::processPendingEvents();
    ASSERT_TRUE(animation->isMoving());

    // The lit screen: no frame timer, only one wake-up at the end of the still part.
    clock_->advanceMs(Animation::kStillStartMs + 50);
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_FALSE(animation->isMoving());
    EXPECT_EQ(clock_->pendingCallbacks(), 1u);
    // The clock stood 50 ms into the still part, so adding its full length ends 50 ms past it, and
    // the single wake-up must have restarted the movement.
    clock_->advanceMs(Animation::kStillEndMs - Animation::kStillStartMs);
    EXPECT_TRUE(animation->isMoving()) << "the plug goes back";

    // After the last round nothing runs any more, and the first frame stays.
    clock_->advanceMs(Animation::kRounds * Animation::kRoundMs);
    testsupport::processPendingEvents();
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_FALSE(animation->isMoving());
    EXPECT_EQ(clock_->pendingCallbacks(), 0u);
    EXPECT_EQ(animation->currentFrame().plugDistance, Animation::kPlugTravel);

    // Minimised: nothing runs; restored: the rounds start again.
    page.hide();
    page.show();
    testsupport::processPendingEvents();
    ASSERT_TRUE(animation->isPlaying());
    page.setWindowState(Qt::WindowMinimized);
    testsupport::processPendingEvents();
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(clock_->pendingCallbacks(), 0u);
    page.setWindowState(Qt::WindowNoState);
    testsupport::processPendingEvents();
    EXPECT_TRUE(animation->isPlaying());
}

} // namespace
