#include "shell/tabbar/VXTabBar.h"
#include "shell/tabbar/VXTabButton.h"
#include "widgets/base/VXKeyboardFocus.h"

#include "foundation/language/VXLanguageManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceSettings.h"
#include "widgets/button/VXButton.h"
#include "widgets/popover/VXPopover.h"

#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/x11/XvfbServer.h"
#include "widgets/Screenshot.h"

#include <QApplication>
#include <QJsonObject>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

class RecordingDelegate : public VXTabBarDelegate {
public:
    void tabBarSelected(int index) override { calls.push_back(index); }
    std::vector<int> calls;
};

class TabBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VXLanguageManager::manager().reloadForTesting();
        bar = std::make_unique<VXTabBar>();
        bar->resize(VXTabBar::kWidth, 720);
        bar->setDelegate(&delegate);
        bar->show();
    }
    void moveMouse(QWidget* widget, QPoint position)
    {
        QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    void leave(QWidget* widget)
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }

    testsupport::Sandbox sandbox;
    RecordingDelegate delegate;
    std::unique_ptr<VXTabBar> bar;
};

TEST_F(TabBarTest, LaysOutTheLogoAndFiveTabsWithTheirTooltipsAndColours)
{
    ASSERT_EQ(bar->btns().size(), 5);
    EXPECT_EQ(bar->logoButton()->geometry(), QRect(0, 40, 68, 60));
    const QStringList tips = {"Devices", "Settings", "Messages", "Support", "Account"};
    for (int tag = 0; tag < 5; ++tag) {
        VXTabButton* button = bar->btns().at(tag);
        SCOPED_TRACE(tag);
        EXPECT_EQ(button->geometry(), QRect(0, 100 + 60 * tag, 68, 60));
        EXPECT_EQ(button->property("tag").toInt(), tag);
        EXPECT_EQ(button->toolTips(), tips.at(tag));
        EXPECT_FALSE(button->normalImage().isNull());
        EXPECT_FALSE(button->selectedImage().isNull());
    }

    bar->setIndex(1);
    const QImage image = bar->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    auto pixel = [&](int x, int y) {
        return image.pixelColor(QPoint(qRound(x * ratio), qRound(y * ratio))).rgb() & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(34, 20), 0x282D30u); // bar above the logo
    EXPECT_EQ(pixel(4, 164), 0x2D9DFFu); // selected settings tab, away from its icon
    EXPECT_EQ(pixel(4, 104), 0x282D30u); // unselected devices tab shows the bar through
}

TEST_F(TabBarTest, ClickSelectsAnotherTabAndTheSelectedOneIsNotReported)
{
    bar->setIndex(0);
    delegate.calls.clear();
    QTest::mouseClick(bar->btns().at(3), Qt::LeftButton);
    QTest::mouseClick(bar->btns().at(3), Qt::LeftButton);
    EXPECT_EQ(delegate.calls, std::vector<int>{3});
    EXPECT_EQ(bar->index(), 3);
    for (int tag = 0; tag < 5; ++tag) {
        EXPECT_EQ(bar->btns().at(tag)->selected(), tag == 3) << tag;
    }
    EXPECT_EQ(bar->btns().at(3)->image().toImage(), bar->btns().at(3)->selectedImage().toImage());
    EXPECT_EQ(bar->btns().at(0)->image().toImage(), bar->btns().at(0)->normalImage().toImage());
}

TEST_F(TabBarTest, NotificationSelectsTheTabItNamesOnAnyThread)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    struct Case {
        QVariantMap userInfo;
        int expected;
    };
    const std::vector<Case> cases = {
        {{{"index", 4}}, 4},   {{}, 0},             // no "index": the devices tab
        {{{"index", 2}}, 2},   {{{"index", 9}}, 2}, // no such tab: unchanged
        {{{"index", "x"}}, 0},                      // not a number reads as 0
    };
    for (const Case& c : cases) {
        center.post(VXTabBar::WillChangeTabbarNotification, c.userInfo);
        EXPECT_EQ(bar->index(), c.expected) << c.userInfo.value("index").toString().toStdString();
    }

    std::thread worker([&] { center.post(VXTabBar::WillChangeTabbarNotification, {{"index", 3}}); });
    worker.join();
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return bar->index() == 3; }));
    EXPECT_EQ(delegate.calls.back(), 3);

    // A bar that is gone hears nothing more.
    bar.reset();
    center.post(VXTabBar::WillChangeTabbarNotification, {{"index", 1}});
}

TEST_F(TabBarTest, HoverShowsTheTooltipToTheRightAndSwapsTheImageOfUnselectedTabs)
{
    bar->setIndex(0);
    VXTabButton* settings = bar->btns().at(1);
    EXPECT_EQ(settings->popover(), nullptr) << "built on the first hover, not with the bar";
    moveMouse(settings, QPoint(20, 30));
    ASSERT_TRUE(settings->isHovering());
    EXPECT_EQ(settings->image().toImage(), settings->highlightedImage().toImage());
    ASSERT_TRUE(settings->popover()->isShown());
    const QPoint anchor = settings->mapToGlobal(QPoint(68 - 16, 30));
    const QRect tip = settings->popover()->geometry();
    EXPECT_GE(tip.left(), anchor.x());
    EXPECT_LE(tip.top(), anchor.y());
    EXPECT_GE(tip.bottom(), anchor.y());

    // A click closes the tooltip at once (it would cover the heading of the page it opens), and
    // moving within the tab does not bring it back.
    QTest::mousePress(settings, Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_FALSE(settings->popover()->isShown());
    QTest::mouseRelease(settings, Qt::LeftButton, {}, QPoint(20, 30));
    moveMouse(settings, QPoint(22, 31));
    EXPECT_FALSE(settings->popover()->isShown());
    bar->setIndex(0); // the click chose the tab; back to the first for what follows

    leave(settings);
    EXPECT_FALSE(settings->popover()->isShown());
    EXPECT_EQ(settings->image().toImage(), settings->normalImage().toImage());
    moveMouse(settings, QPoint(20, 30));
    EXPECT_TRUE(settings->popover()->isShown()) << "back after leaving and coming again";
    leave(settings);

    // The selected tab shows the tooltip and keeps its selected image.
    VXTabButton* devices = bar->btns().at(0);
    moveMouse(devices, QPoint(10, 30));
    EXPECT_TRUE(devices->popover()->isShown());
    EXPECT_EQ(devices->image().toImage(), devices->selectedImage().toImage());
    leave(devices);

    // The last 16 points on the right do not start the hover; moving into them ends it.
    moveMouse(settings, QPoint(60, 30));
    EXPECT_FALSE(settings->isHovering());
    EXPECT_FALSE(settings->popover()->isShown());
    moveMouse(settings, QPoint(40, 30));
    EXPECT_TRUE(settings->isHovering());
    moveMouse(settings, QPoint(55, 30));
    EXPECT_FALSE(settings->isHovering());
    EXPECT_FALSE(settings->popover()->isShown());
}

// The keyboard: Tab reaches the tabs (not the logo without a web site) and Space opens one; Ctrl+Tab
// and Ctrl+Page Down go to the next tab, Ctrl+Shift+Tab and Ctrl+Page Up to the one before, round and
// round, and the tab they choose has the focus with its ring.
TEST_F(TabBarTest, TheKeyboardReachesAndChangesTheTabs)
{
    bar->activateWindow();
    QApplication::setActiveWindow(bar.get());
    QList<QWidget*> tabs;
    for (VXTabButton* button : bar->btns()) tabs << button;
    EXPECT_EQ(VXKeyboardFocus::readingOrder(bar.get()), tabs);
    VXKeyboardFocus::setFocus(bar->btns().at(2), Qt::TabFocusReason, true);
    QTest::keyClick(bar->btns().at(2), Qt::Key_Space);
    EXPECT_EQ(bar->index(), 2);
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int index;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 3},    {Qt::Key_PageDown, Qt::ControlModifier, 4},
        {Qt::Key_Tab, Qt::ControlModifier, 0},    {Qt::Key_PageUp, Qt::ControlModifier, 4},
        {Qt::Key_PageUp, Qt::ControlModifier, 3},
    };
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(step.key), step.modifiers);
        EXPECT_EQ(bar->index(), step.index);
        EXPECT_EQ(QApplication::focusWidget(), bar->btns().at(step.index));
        EXPECT_TRUE(VXKeyboardFocus::showsRing(bar->btns().at(step.index)));
    }
    EXPECT_EQ(delegate.calls.back(), 3);
}

TEST_F(TabBarTest, LogoOpensOnlyAConfiguredWebAddress)
{
    QList<QUrl> opened;
    VXTabBar::setUrlOpenerForTesting([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    auto& settings = platform::ServiceSettings::instance();
    settings.setValuesForTesting({});
    bar->refreshOfficialLink();
    // Without a web site the logo is drawn disabled, says why, and no click or key reaches it.
    VXButton* logo = bar->logoButton();
    EXPECT_FALSE(logo->isEnabled());
    EXPECT_EQ(logo->alphaValue(), 0.4);
    EXPECT_EQ(logo->toolTip(), VXLocalized("ServiceNotConfigured"));
    EXPECT_EQ(logo->accessibleDescription(), VXLocalized("ServiceNotConfigured"));
    EXPECT_EQ(logo->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(VXKeyboardFocus::readingOrder(bar.get()).contains(logo));
    bar->goOfficial();
    settings.setValuesForTesting(QJsonObject{{"officialSiteURL", "file:///etc/passwd"}});
    bar->refreshOfficialLink();
    EXPECT_FALSE(logo->isEnabled());
    bar->goOfficial();
    settings.setValuesForTesting(QJsonObject{{"officialSiteURL", "https://www.example.com/"}});
    bar->refreshOfficialLink();
    EXPECT_TRUE(logo->isEnabled());
    EXPECT_EQ(logo->alphaValue(), 1.0);
    EXPECT_TRUE(logo->toolTip().isEmpty());
    EXPECT_EQ(logo->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(bar->logoButton(), Qt::LeftButton);
    settings.setValuesForTesting({});
    VXTabBar::setUrlOpenerForTesting({});
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://www.example.com/")});
}

// A tab's tooltip on an X server without a compositing manager (plain X, Xvfb, many remote
// desktops): beside its rounded corners and its arrow the bar and the page show as they did
// before it came, not black.
TEST(TabTooltipWithoutCompositor, TheBarAndThePageShowBesideTheTooltip)
{
    KESTROVA_RUN_ON_OWN_X_SERVER("TabTooltipWithoutCompositor.*");
    testsupport::Sandbox sandbox;
    VXLanguageManager::manager().reloadForTesting();
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xF3, 0xF5, 0xF7));
    window.setPalette(palette);
    auto* bar = new VXTabBar(&window);
    bar->setGeometry(0, 0, VXTabBar::kWidth, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto screen = [] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); };
    QImage before;
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        before = screen();
        return before.pixelColor(window.geometry().center()) == QColor(0xF3, 0xF5, 0xF7);
    }));

    VXTabButton* settings = bar->btns().at(1);
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 30), settings->mapToGlobal(QPointF(20, 30)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(settings, &move);
    VXPopover* tooltip = settings->popover();
    ASSERT_TRUE(tooltip->isShown());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tooltip));
    EXPECT_TRUE(tooltip->isShaped());

    const QRect frame = tooltip->geometry();
    const QRect content = tooltip->contentViewController()->geometry().translated(frame.topLeft());
    const QPoint inTheBox(content.left() + 3, content.center().y()); // left of the text
    QImage after;
    const bool shown = testsupport::processEventsUntil([&] {
        after = screen();
        return after.pixelColor(inTheBox) == QColor(Qt::white);
    });
    widgettest::saveScreenshot(after.copy(window.geometry()), QStringLiteral("shell-tab-tooltip-x11-no-compositor"));
    ASSERT_TRUE(shown);
    // The arrow points left at the tab; on the bar beside it and at the box's far corners the
    // screen is unchanged.
    const QPoint unchanged[] = {frame.topLeft() + QPoint(1, 1), frame.bottomLeft() + QPoint(1, -1), frame.topRight(),
                                frame.bottomRight()};
    for (const QPoint& point : unchanged) {
        EXPECT_EQ(after.pixelColor(point), before.pixelColor(point)) << point.x() << "," << point.y();
        EXPECT_NE(after.pixelColor(point), QColor(Qt::black)) << point.x() << "," << point.y();
    }
    EXPECT_EQ(after.pixelColor(frame.left() + 3, frame.center().y()), QColor(Qt::white)) << "the arrow";
}

} // namespace
