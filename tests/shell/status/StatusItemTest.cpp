/*
 * Drives a whole AppDelegate against an in-memory audio server and checks the status icon and the
 * mute popover. A volume change reaches the mute watch on an audio thread, is judged on the
 * watch's queue and ends on the main thread, where icon and popover change. The tests therefore
 * process events before they look at the result. Microphones are added before launch(), so that
 * the watch finds a default input when it starts.
 */
#include "foundation/audio/VXMuteWatch.h"
#include "shell/app/AppDelegate.h"
#include "shell/startup/VXFirstFrame.h"
#include "shell/status/VXStatusBarPopoverController.h"
#include "shell/status/VXStatusItem.h"
#include "shell/window/VXMainWindow.h"

#include "FakeAudioSystem.h"

#include "foundation/log/VXLogger.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/popover/VXPopover.h"

#include "widgets/Screenshot.h"

#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/StderrCapture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Tests call launch() themselves, after preparing the audio server; until then `delegate` is null
// and icon() and popoverShown() must not be used.
class StatusItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes the tests behave the same on desktops with and without a system tray.
        VXStatusItem::setTrayAvailableForTesting(false);
        audio = std::make_shared<shelltest::FakeAudioSystem>();
        platform::AudioSystem::setInstance(audio);
    }
    void TearDown() override
    {
        // The delegate goes first, while the audio system it listens to is still installed.
        delegate.reset();
        platform::AudioSystem::setInstance(nullptr);
        VXStatusItem::setTrayAvailableForTesting(std::nullopt);
        VXLogger::resetSharedLoggerForTesting();
    }
    // A failed ASSERT in this helper returns from the helper only; the calling test goes on with
    // its next line.
    void launch()
    {
        delegate = std::make_unique<AppDelegate>("2.1.1", "7");
        delegate->applicationDidFinishLaunching();
        // The status item and the mute watch come once the window's first frame is on screen.
        ASSERT_TRUE(testsupport::processEventsUntil([] { return !VXFirstFrame::isAwaiting(); }));
        testsupport::processPendingEvents();
    }
    QString icon() const { return delegate->statusItem()->imageName(); }
    // The popover is created when first needed, so null also means "not shown".
    bool popoverShown() const { return delegate->popover() && delegate->popover()->isShown(); }
    // Changes a microphone's volume and waits until the status item has heard of it.
    void setVolume(std::uint32_t index, float volume, const char* expectedIcon)
    {
        audio->changeVolume(index, volume);
        // changeVolume() returns once the listeners have run, but the icon is changed later on the
        // main thread, so events must be processed here.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return icon() == QLatin1String(expectedIcon); }));
        testsupport::processPendingEvents();
    }

    testsupport::Sandbox sandbox;
    std::shared_ptr<shelltest::FakeAudioSystem> audio;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(StatusItemTest, StartsWithTheMuteIconButNoPopoverWhenEverythingIsMuted)
{
    // Muted from the start: the icon has to tell, but a popover is kept for a change that happens
    // while the program runs.
    audio->addMicrophone(1, "mic", 0.0f);
    launch();
    EXPECT_EQ(icon(), QStringLiteral("muteBarIcon"));
    EXPECT_FALSE(delegate->isPopUp());
    EXPECT_EQ(delegate->popover(), nullptr);
}

TEST_F(StatusItemTest, IconAndPopoverFollowTheMuteStateOncePerMutedPeriod)
{
    audio->addMicrophone(1, "mic", 0.8f);
    audio->addMicrophone(2, "headset", 0.5f);
    launch();
    EXPECT_EQ(icon(), QStringLiteral("StatusBarIcon"));
    // One listener serves both microphones.
    EXPECT_EQ(audio->listenerCount(), 1u);

    // One microphone still open: not all muted.
    setVolume(2, 0.0f, "StatusBarIcon");
    EXPECT_FALSE(popoverShown());

    // All muted: the popover with the mute symbol opens and the icon changes.
    setVolume(1, 0.0f, "muteBarIcon");
    ASSERT_TRUE(popoverShown());
    EXPECT_TRUE(delegate->isPopUp());
    auto* content = qobject_cast<VXStatusBarPopoverController*>(delegate->popover()->contentViewController());
    ASSERT_NE(content, nullptr);
    ASSERT_NE(content->customView(), nullptr);
    EXPECT_EQ(content->customView()->objectName(), QStringLiteral("MuteLogo"));
    EXPECT_EQ(content->customView()->size(), QSize(32, 32));
    EXPECT_FALSE(qobject_cast<QLabel*>(content->customView())->pixmap().isNull());
    const QImage popover = delegate->popover()->grab().toImage();
    widgettest::saveScreenshot(popover, QStringLiteral("shell-status-mute-popover"));
    const QRect box = content->geometry();
    // The mask drops the alpha byte and leaves RGB. The first point, 11 to the left of the middle,
    // must hit the red of the symbol; the second, 6 in from the left edge, the white around it.
    EXPECT_EQ(widgettest::pixelAt(popover, QPointF(box.center()) + QPointF(-11, 0.5)).rgb() & 0xFFFFFF, 0xF04B4Bu);
    EXPECT_EQ(widgettest::pixelAt(popover, QPointF(box.left() + 6, box.center().y())).rgb() & 0xFFFFFF, 0xFFFFFFu);

    // A click elsewhere closes it; further news of the same muted period does not bring it back.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 300), QPointF(300, 300), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The click goes to the main window, outside the popover. isPopUp() stays true afterwards: it
    // remembers that this muted period has had its popover, not that one is open.
    QApplication::sendEvent(delegate->window(), &press);
    EXPECT_FALSE(popoverShown());
    EXPECT_TRUE(delegate->isPopUp());
    // Kept to show that no second popover replaces the closed one.
    VXPopover* closed = delegate->popover();
    // Writes 0 over 0. The fake server tells its listeners even when the value stays the same,
    // which gives the repeated news. The icon does not change, so there is nothing for setVolume()
    // to wait for.
    audio->changeVolume(1, 0.0f);
    // The news is judged on the mute watch's queue, then handed to the main thread.
    VXMuteWatch::shared()->queue()->sync([] {});
    testsupport::processPendingEvents();
    EXPECT_EQ(delegate->popover(), closed);
    EXPECT_FALSE(popoverShown());

    // Unmuting closes and resets; muting again shows it again.
    setVolume(1, 0.6f, "StatusBarIcon");
    EXPECT_FALSE(delegate->isPopUp());
    EXPECT_FALSE(popoverShown());
    setVolume(1, 0.0f, "muteBarIcon");
    EXPECT_TRUE(popoverShown());
}

TEST_F(StatusItemTest, PopoverOpensUnderTheIconOrNearTheTopRightOfTheScreen)
{
    audio->addMicrophone(1, "mic", 0.0f);
    launch();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    // The desktop does not say where the icon is.
    delegate->followMuteState(true);
    ASSERT_TRUE(popoverShown());
    QRect frame = delegate->popover()->geometry();
    EXPECT_LE(frame.right(), screen.right());
    EXPECT_GE(frame.top(), screen.top());
    // With no icon position known, the popover has to start within 40 pixels of the top and have
    // its centre in the right half of the screen.
    EXPECT_LT(frame.top(), screen.top() + 40);
    EXPECT_GT(frame.center().x(), screen.center().x());

    // The desktop tells the icon's place: the arrow points at the icon from below.
    delegate->followMuteState(false);
    const QRect iconRect(screen.left() + 200, screen.top(), 22, 22);
    delegate->statusItem()->setIconGeometryForTesting(iconRect);
    delegate->followMuteState(true);
    ASSERT_TRUE(popoverShown());
    frame = delegate->popover()->geometry();
    // With the screen at 0,0 the icon covers rows 0 to 21, so the popover's top must lie between
    // 21 and 28 and its centre within 2 of x = 210.
    EXPECT_GE(frame.top(), iconRect.bottom());
    EXPECT_LT(frame.top(), iconRect.bottom() + 8);
    EXPECT_NEAR(frame.center().x(), iconRect.center().x(), 2);
}

TEST_F(StatusItemTest, PopoverOfAnIconInACornerStaysOnItsScreenAndStillPointsAtTheIcon)
{
    audio->addMicrophone(1, "mic", 0.0f);
    launch();
    // The full screen area, not the available one: the icon sits in the panel, which the available
    // area leaves out.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct {
        const char* corner;
        // QRect::right() is the last column inside, so right() - 21 puts a 22 pixel icon flush
        // with the edge: on a 1920 pixel screen it covers 1898 to 1919.
        QRect icon;
        bool opensUpwards;
    } cases[] = {
        {"top right", QRect(screen.right() - 21, screen.top(), 22, 22), false},
        {"top left", QRect(screen.left(), screen.top(), 22, 22), false},
        {"bottom right", QRect(screen.right() - 21, screen.bottom() - 21, 22, 22), true},
        {"bottom left", QRect(screen.left(), screen.bottom() - 21, 22, 22), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corner);
        delegate->followMuteState(false);
        delegate->statusItem()->setIconGeometryForTesting(c.icon);
        delegate->followMuteState(true);
        ASSERT_TRUE(popoverShown());
        VXPopover* popover = delegate->popover();
        widgettest::saveScreenshot(popover->grab().toImage(), QStringLiteral("shell-status-mute-popover-") +
                                                                  QString::fromLatin1(c.corner).replace(' ', '-'));
        const QRect frame = popover->geometry();
        EXPECT_TRUE(screen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // The box moved along the panel; its arrow did not leave the icon.
        const QPointF tip =
            QPointF(frame.topLeft()) + popover->arrowTip(popover->contentViewController()->size(), popover->position(),
                                                         popover->arrowHeight(), popover->arrowShift());
        EXPECT_NEAR(tip.x(), c.icon.center().x(), 1.5);
        // QRect::bottom() is the last row inside the icon, so its lower edge is one further down;
        // top() already is the upper edge.
        EXPECT_NEAR(tip.y(), c.opensUpwards ? c.icon.top() : c.icon.bottom() + 1, 1);
        // A shift of zero would mean that the box fitted without being moved, and the corner would
        // have tested nothing.
        EXPECT_NE(popover->arrowShift(), 0);
    }
}

TEST_F(StatusItemTest, StartsAndWorksWithoutATrayAndSaysSoOnce)
{
    audio->addMicrophone(1, "mic", 0.7f);
    // Begins before launch(), which creates the first status item of this test.
    testsupport::StderrCapture capture;
    launch();
    // A second item in the same process must not log the line again.
    VXStatusItem second([] {});
    const std::string text = capture.text();
    EXPECT_FALSE(delegate->statusItem()->hasTray());
    EXPECT_TRUE(delegate->window()->isVisible());
    const std::string line = "the desktop offers no system tray";
    const auto first = text.find(line);
    // Logged by the first status item of the process, which may have been made by an earlier test.
    EXPECT_EQ(text.find(line, first == std::string::npos ? 0 : first + 1), std::string::npos);
    setVolume(1, 0.0f, "muteBarIcon");
    EXPECT_TRUE(popoverShown());
}

TEST_F(StatusItemTest, ClickingTheItemBringsTheWindowBack)
{
    audio->addMicrophone(1, "mic", 0.7f);
    launch();
    delegate->window()->showMinimized();
    // There is no tray icon to click in these tests, so the click handler is called directly.
    delegate->statusButtonOnClick();
    EXPECT_FALSE(delegate->window()->isMinimized());
    EXPECT_TRUE(delegate->window()->isVisible());
}

TEST_F(StatusItemTest, NoDefaultInputLeavesTheWatchOff)
{
    // Without a microphone the fake server reports an empty default input. start() then has to
    // refuse and leave no listener behind.
    VXMuteWatch watch(platform::DispatchQueue::createSerial(QStringLiteral("hid_queue")));
    EXPECT_FALSE(watch.start());
    EXPECT_FALSE(watch.isWatching());
    EXPECT_EQ(audio->listenerCount(), 0u);
}

} // namespace
