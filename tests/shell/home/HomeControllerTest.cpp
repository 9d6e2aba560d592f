#include "shell/home/VXHomeController.h"
#include "shell/home/VXHomePages.h"
#include "shell/home/VXPlaceholderPage.h"
#include "shell/startup/VXFirstFrame.h"
#include "shell/tabbar/VXTabButton.h"

#include "foundation/language/VXLanguageManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StandardPaths.h"
#include "platform/core/UserDefaults.h"

#include "widgets/Screenshot.h"
#include "widgets/popover/VXPopover.h"

#include "support/EventLoop.h"
#include "support/Sandbox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace {

// A page with sub-pages, standing in for the support page.
class SubPagedPage : public QWidget, public VXSubPageSelectable {
public:
    void setSelectedIndex(int index) override { selected.push_back(index); }
    std::vector<int> selected;
};

class FakeAccount : public VXAutoLogInService {
public:
    StoredAccount storedAccount() override { return stored; }
    void login(const QString& account, const QString& password, const QString& token, const QString& cname,
               Success success, Failure failure) override
    {
        requests.append(QStringList{account, password, token, cname});
        pendingSuccess = std::move(success);
        pendingFailure = std::move(failure);
    }
    void setToken(const QString& token) override { stored.token = token; }
    void setUserId(const QString& userId) override { this->userId = userId; }
    void setUserPassword(const QString& password) override { stored.password = password; }

    StoredAccount stored;
    QString userId = QStringLiteral("u-1");
    QList<QStringList> requests;
    Success pendingSuccess;
    Failure pendingFailure;
};

class HomeControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VXLanguageManager::manager().reloadForTesting();
        QCoreApplication::setApplicationVersion(QStringLiteral("2.1.1"));
    }
    std::unique_ptr<VXHomeController> makeHome()
    {
        auto home = std::make_unique<VXHomeController>();
        home->show();
        testsupport::processPendingEvents();
        return home;
    }

    testsupport::Sandbox sandbox;
};

TEST_F(HomeControllerTest, BuildsRegisteredPagesAndPlaceholdersInTabOrder)
{
    std::vector<int> created;
    QWidget* devicesPage = nullptr;
    QWidget* accountPage = nullptr;
    VXHomePages::shared().registerPage(VXHomePages::Devices, [&] {
        created.push_back(0);
        return devicesPage = new QWidget;
    });
    VXHomePages::shared().registerPage(VXHomePages::Account, [&] {
        created.push_back(4);
        return accountPage = new QWidget;
    });
    VXHomePages::shared().registerPage(VXHomePages::MessageCenter, [&] {
        created.push_back(2);
        return nullptr; // a factory that fails leaves a placeholder
    });
    auto home = makeHome();
    EXPECT_EQ(created, (std::vector<int>{0, 2, 4}));
    ASSERT_EQ(home->controllers().size(), 5);
    EXPECT_EQ(home->controllers().at(0), devicesPage);
    EXPECT_EQ(home->controllers().at(4), accountPage);
    for (int tab : {1, 2, 3}) {
        auto* placeholder = qobject_cast<VXPlaceholderPage*>(home->controllers().at(tab));
        ASSERT_NE(placeholder, nullptr) << tab;
        EXPECT_EQ(placeholder->tab(), tab);
        EXPECT_EQ(home->tabView()->widget(tab), placeholder);
    }
    EXPECT_EQ(qobject_cast<VXPlaceholderPage*>(home->controllers().at(1))->title(), QStringLiteral("Settings"));
    EXPECT_EQ(qobject_cast<VXPlaceholderPage*>(home->controllers().at(3))->title(), QStringLiteral("Support"));
    EXPECT_EQ(home->selectedIndex(), 0);
    EXPECT_EQ(home->currentVC(), devicesPage);
    EXPECT_TRUE(QDir(platform::StandardPaths::downloadsFolder()).exists());
}

// While the application waits for its window's first frame only the devices tab is built; the
// others follow the frame, in their creation order, into their own tab positions. The automatic
// log-in (it reads the keyring) follows the frame too.
TEST_F(HomeControllerTest, OnlyTheDevicesTabIsBuiltBeforeTheFirstFrame)
{
    auto account = std::make_shared<FakeAccount>();
    account->stored = {QStringLiteral("t0"), QStringLiteral("a@example.com"), QStringLiteral("secret"), QString()};
    VXHomeServices::shared().setAutoLogInService(account);
    std::vector<int> created;
    std::array<QWidget*, VXHomePages::kTabCount> pages{};
    for (const int tab : {VXHomePages::Devices, VXHomePages::Settings, VXHomePages::MessageCenter, VXHomePages::Support,
                          VXHomePages::Account}) {
        VXHomePages::shared().registerPage(tab, [&created, &pages, tab] {
            created.push_back(tab);
            return pages[static_cast<std::size_t>(tab)] = new QWidget;
        });
    }
    VXFirstFrame::awaitFirstFrame();
    auto home = makeHome();
    EXPECT_EQ(created, (std::vector<int>{VXHomePages::Devices}));
    ASSERT_EQ(home->controllers().size(), VXHomePages::kTabCount);
    ASSERT_EQ(home->tabView()->count(), VXHomePages::kTabCount);
    EXPECT_EQ(home->currentVC(), pages[0]);
    EXPECT_TRUE(account->requests.isEmpty()) << "no log-in before the first frame";

    VXFirstFrame::firstFrameShown();
    testsupport::processPendingEvents();
    EXPECT_EQ(account->requests.size(), 1);
    EXPECT_EQ(created, (std::vector<int>{VXHomePages::Devices, VXHomePages::MessageCenter, VXHomePages::Settings,
                                         VXHomePages::Support, VXHomePages::Account}));
    ASSERT_EQ(home->tabView()->count(), VXHomePages::kTabCount);
    for (int tab = 0; tab < VXHomePages::kTabCount; ++tab) {
        EXPECT_EQ(home->controllers().at(tab), pages[static_cast<std::size_t>(tab)]) << tab;
        EXPECT_EQ(home->tabView()->widget(tab), pages[static_cast<std::size_t>(tab)]) << tab;
    }
    EXPECT_EQ(home->tabView()->currentWidget(), pages[0]);
    home->setSelectedIndex(VXHomePages::Support);
    EXPECT_EQ(home->tabView()->currentWidget(), pages[VXHomePages::Support]);
}

// A first start leaves no empty Downloads folder behind: the folder is made when a file is
// downloaded into it.
TEST_F(HomeControllerTest, AFirstStartMakesNoDownloadFolder)
{
    const QString downloads = sandbox.path("Downloads");
    ASSERT_TRUE(QDir(downloads).removeRecursively());
    auto home = makeHome();
    testsupport::processPendingEvents();
    EXPECT_FALSE(QFileInfo::exists(downloads));
}

TEST_F(HomeControllerTest, LayoutFollowsTheHomeViewGeometry)
{
    auto home = makeHome();
    EXPECT_EQ(home->size(), QSize(1138, 720));
    EXPECT_EQ(home->tabBar()->geometry(), QRect(0, 0, 68, 720));
    EXPECT_EQ(home->headerView()->geometry(), QRect(68, 1, 1070, 32));
    EXPECT_EQ(home->tabView()->geometry(), QRect(80, 45, 1046, 663));
    home->resize(800, 504);
    EXPECT_EQ(home->tabBar()->geometry(), QRect(0, 0, 68, 504));
    EXPECT_EQ(home->tabView()->geometry(), QRect(80, 45, 708, 447));

    home->resize(1138, 720);
    const QImage image = home->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    auto pixel = [&](int x, int y) {
        return image.pixelColor(QPoint(qRound(x * ratio), qRound(y * ratio))).rgb() & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(74, 40), 0xEEEEEEu);  // background between the strip and the page
    EXPECT_EQ(pixel(600, 16), 0xFFFFFFu); // header strip
    EXPECT_EQ(pixel(30, 700), 0x282D30u); // tab bar
}

TEST_F(HomeControllerTest, TabsSwitchByClickByCallAndByNotification)
{
    auto home = makeHome();
    QTest::mouseClick(home->tabBar()->btns().at(2), Qt::LeftButton);
    EXPECT_EQ(home->selectedIndex(), 2);
    EXPECT_EQ(home->tabView()->currentIndex(), 2);
    EXPECT_EQ(home->currentVC(), home->controllers().at(2));

    home->setSelectedIndex(1);
    EXPECT_EQ(home->tabView()->currentWidget(), home->controllers().at(1));
    EXPECT_TRUE(home->tabBar()->btns().at(1)->selected());
    home->setSelectedIndex(7); // no such tab: the selection stays
    EXPECT_EQ(home->selectedIndex(), 1);
    EXPECT_EQ(home->currentVC(), home->controllers().at(1));

    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(VXTabBar::WillChangeTabbarNotification, {{"index", 4}});
    EXPECT_EQ(home->tabView()->currentIndex(), 4);
    center.post(VXTabBar::WillChangeTabbarNotification, {});
    EXPECT_EQ(home->tabView()->currentIndex(), 0);
    EXPECT_EQ(home->currentVC(), home->controllers().at(0));
}

TEST_F(HomeControllerTest, IncompatibleNoticeShowsOncePerHomeAndRespectsTheRemindSwitchOfThisVersion)
{
    int built = 0;
    VXCompatibleControllerDelegate* noticeDelegate = nullptr;
    VXHomeServices::shared().setCompatibleNoticeFactory([&](VXCompatibleControllerDelegate* delegate) {
        ++built;
        noticeDelegate = delegate;
        return new QWidget;
    });
    auto& defaults = platform::UserDefaults::standard();
    auto& center = platform::NotificationCenter::defaultCenter();

    // Silenced for this version: nothing.
    defaults.setBool(QStringLiteral("REMIND_2.1.1"), true);
    auto silenced = makeHome();
    center.post(VXHomeController::kNotSupportDeviceFoundNotification);
    EXPECT_EQ(built, 0);
    silenced.reset();

    // Silenced for an older version only: shown, once, even when posted from another thread.
    defaults.remove(QStringLiteral("REMIND_2.1.1"));
    defaults.setBool(QStringLiteral("REMIND_2.1.0"), true);
    auto home = makeHome();
    std::thread worker([&] { center.post(VXHomeController::kNotSupportDeviceFoundNotification); });
    worker.join();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return built == 1; }));
    ASSERT_NE(home->compatibleVC(), nullptr);
    EXPECT_EQ(home->compatibleVC()->geometry(), home->rect());
    EXPECT_EQ(noticeDelegate, static_cast<VXCompatibleControllerDelegate*>(home.get()));

    // The user closes it; a second device brings no second notice.
    delete home->compatibleVC();
    center.post(VXHomeController::kNotSupportDeviceFoundNotification);
    testsupport::processPendingEvents();
    EXPECT_EQ(built, 1);

    // A new home controller (language change) may show it again.
    auto rebuilt = makeHome();
    home.reset();
    center.post(VXHomeController::kNotSupportDeviceFoundNotification);
    EXPECT_EQ(built, 2);
}

TEST_F(HomeControllerTest, CompatibilityListLinkSwitchesToTheSupportListBehindTheNotice)
{
    SubPagedPage* support = nullptr;
    VXHomePages::shared().registerPage(VXHomePages::Support, [&] { return support = new SubPagedPage; });
    VXHomeServices::shared().setCompatibleNoticeFactory([](VXCompatibleControllerDelegate*) { return new QWidget; });
    auto home = makeHome();
    home->showCompatibleNotice();
    home->showCompatibleList();
    EXPECT_EQ(home->tabView()->currentIndex(), 3);
    EXPECT_EQ(support->selected, std::vector<int>{0});
    ASSERT_NE(home->compatibleVC(), nullptr);
    EXPECT_TRUE(home->compatibleVC()->isVisible());
}

TEST_F(HomeControllerTest, UpgradeOverlayCoversTheHomeAndGoesOnDismissFromAnyThread)
{
    auto home = makeHome();
    home->showUpgradeView(nullptr, nullptr); // not available in this build: nothing happens
    EXPECT_FALSE(home->isUpgrading());

    int built = 0;
    VXHomeServices::shared().setUpgradeOverlayFactory([&](const auto&, const auto&) {
        ++built;
        return new QWidget;
    });
    home->showUpgradeView(nullptr, nullptr);
    ASSERT_TRUE(home->isUpgrading());
    QPointer<QWidget> overlay(home->upgradeVC());
    EXPECT_EQ(overlay->geometry(), home->rect());
    EXPECT_EQ(overlay->parentWidget(), home.get());
    EXPECT_EQ(home->children().last(), overlay.data()); // above the bar and the pages

    std::thread worker(
        [] { platform::NotificationCenter::defaultCenter().post(VXHomeController::VXUpgradeViewDismiss); });
    worker.join();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return overlay.isNull(); }));
    EXPECT_FALSE(home->isUpgrading());
    EXPECT_EQ(built, 1);
}

TEST_F(HomeControllerTest, AutomaticLogInFollowsTheReply)
{
    auto account = std::make_shared<FakeAccount>();
    VXHomeServices::shared().setAutoLogInService(account);

    // Nothing stored (or part of it): no request.
    account->stored = {QStringLiteral("t0"), QStringLiteral("a@example.com"), QString(), QString()};
    makeHome();
    EXPECT_TRUE(account->requests.isEmpty());

    const VXAutoLogInService::StoredAccount full{QStringLiteral("t0"), QStringLiteral("+8613800000000"),
                                                 QStringLiteral("secret"), QStringLiteral("86")};
    auto replyWithCode = [](int code, const QString& token) {
        QJsonObject body;
        if (!token.isEmpty()) {
            body.insert("token", token);
        }
        return QJsonObject{{"head", QJsonObject{{"code", code}}}, {"body", body}};
    };

    struct Case {
        const char* name;
        std::function<void(FakeAccount&)> answer;
        QString token, password, userId;
    };
    const std::vector<Case> cases = {
        {"accepted", [&](FakeAccount& a) { a.pendingSuccess(replyWithCode(200, "t1")); }, "t1", "secret", "u-1"},
        {"refused", [&](FakeAccount& a) { a.pendingSuccess(replyWithCode(401, "")); }, "", "", ""},
        {"transport failure", [](FakeAccount& a) { a.pendingFailure("timed out"); }, "t0", "secret", "u-1"},
        {"accepted without a token", [&](FakeAccount& a) { a.pendingSuccess(replyWithCode(200, "")); }, "t0", "secret",
         "u-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        account->stored = full;
        account->userId = QStringLiteral("u-1");
        account->requests.clear();
        auto home = std::make_unique<VXHomeController>();
        EXPECT_TRUE(account->requests.isEmpty()); // queued, not sent while the home is being built
        testsupport::processPendingEvents();
        ASSERT_EQ(account->requests.size(), 1);
        EXPECT_EQ(account->requests.first(), (QStringList{"+8613800000000", "secret", "t0", "86"}));
        c.answer(*account);
        EXPECT_EQ(account->stored.token, c.token);
        EXPECT_EQ(account->stored.password, c.password);
        EXPECT_EQ(account->userId, c.userId);
    }
}

TEST_F(HomeControllerTest, HoveredTabShowsItsTooltipBesideTheBar)
{
    auto home = makeHome();
    VXTabButton* settings = home->tabBar()->btns().at(1);
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 30), settings->mapToGlobal(QPointF(20, 30)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(settings, &move);
    ASSERT_TRUE(settings->popover()->isShown());
    const QImage image = widgettest::grabWithPopovers(home.get());
    widgettest::saveScreenshot(image, QStringLiteral("shell-home-tab-tooltip"));
    // The white tooltip lies over the dark bar right of the tab's hover area, at the tab's middle.
    EXPECT_EQ(widgettest::pixelAt(image, QPointF(64, 190)).rgb() & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(widgettest::pixelAt(image, QPointF(64, 250)).rgb() & 0xFFFFFF, 0x282D30u);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(settings, &leave);
}

} // namespace
