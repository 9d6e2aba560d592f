#include "shell/tabbar/VXTabBar.h"
#include "shell/tabbar/VXTabButton.h"

#include "foundation/language/VXLanguageManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceSettings.h"
#include "widgets/button/VXButton.h"
#include "widgets/popover/VXPopover.h"

#include "support/EventLoop.h"
#include "support/Sandbox.h"

#include <QApplication>
#include <QJsonObject>
#include <QMouseEvent>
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
    moveMouse(settings, QPoint(20, 30));
    ASSERT_TRUE(settings->isHovering());
    EXPECT_EQ(settings->image().toImage(), settings->highlightedImage().toImage());
    ASSERT_TRUE(settings->popover()->isShown());
    const QPoint anchor = settings->mapToGlobal(QPoint(68 - 16, 30));
    const QRect tip = settings->popover()->geometry();
    EXPECT_GE(tip.left(), anchor.x());
    EXPECT_LE(tip.top(), anchor.y());
    EXPECT_GE(tip.bottom(), anchor.y());

    leave(settings);
    EXPECT_FALSE(settings->popover()->isShown());
    EXPECT_EQ(settings->image().toImage(), settings->normalImage().toImage());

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

TEST_F(TabBarTest, LogoOpensOnlyAConfiguredWebAddress)
{
    QList<QUrl> opened;
    VXTabBar::setUrlOpenerForTesting([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    auto& settings = platform::ServiceSettings::instance();
    settings.setValuesForTesting({});
    bar->goOfficial();
    settings.setValuesForTesting(QJsonObject{{"officialSiteURL", "file:///etc/passwd"}});
    bar->goOfficial();
    settings.setValuesForTesting(QJsonObject{{"officialSiteURL", "https://www.example.com/"}});
    QTest::mouseClick(bar->logoButton(), Qt::LeftButton);
    settings.setValuesForTesting({});
    VXTabBar::setUrlOpenerForTesting({});
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://www.example.com/")});
}

} // namespace
