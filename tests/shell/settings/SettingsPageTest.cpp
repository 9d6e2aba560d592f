// The settings page inside a main window like the application's, with its update checks against
// a real web server on 127.0.0.1.
#include "shell/settings/VXSettingsCell.h"
#include "shell/settings/VXSettingsView.h"
#include "shell/settings/VXSettingsViewController.h"

#include "foundation/config/KestrovaConfig.h"
#include "foundation/language/VXLanguageManager.h"
#include "platform/browser/UrlOpener.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/update/Updater.h"
#include "platform/update/UpdaterUserDriver.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/account/VXTesselBackView.h"
#include "widgets/account/VXTesselCategoryView.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/button/VXDeviceUpdateButton.h"

#include "../../platform/update/AppcastFeed.h"
#include "support/EventLoop.h"
#include "support/NetworkIdle.h"
#include "support/Sandbox.h"
#include "support/server/TestHttpServer.h"
#include "widgets/Screenshot.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using platform::UserDefaults;
using testsupport::TestHttpServer;

// Stands in for the updater's dialogs and counts reports: an update found, no update and an error
// each add one, so a test can wait for a check to end without caring how it ended. The function
// passed with a found update is dropped uncalled, so no answer goes back to the updater.
class CountingDriver : public platform::UpdaterUserDriver {
public:
    int checks = 0;
    void showUpdateFound(const platform::AppcastItem&, bool, std::function<void(bool)>) override { ++checks; }
    void showUpToDate(const QString&) override { ++checks; }
    void showUpdaterError(const QString&) override { ++checks; }
};

// Gives each test its own server, updater and window, with a virtual clock installed for the
// process. Members are destroyed in reverse order: the window goes first and takes the page with
// it, while the updater the page points to still exists. The updater in turn goes before the
// driver, the server and the sandbox.
class SettingsPageTest : public ::testing::Test {
protected:
    SettingsPageTest()
    {
        // Time seen through the platform clock moves when a test advances it, so the feed timeout
        // can be reached without really waiting.
        platform::Clock::setInstance(clock);
        EXPECT_TRUE(server.start());
        // Two feeds on two paths: the page's direct check reads /feed.xml, the updater reads
        // /updater.xml. Requests to one can therefore be counted without the other's. By default
        // neither offers anything newer than the installed 1.2.0.
        serveFeed(updatetest::appcast({"1.1.0"}));
        updater.setFeedURL(server.url(QStringLiteral("/updater.xml")));
        server.route("GET", QStringLiteral("/updater.xml"),
                     TestHttpServer::Response::with(200, updatetest::appcast({"1.2.0"}), "application/xml"));
        window.resize(1060, 680);
        window.show();
        VXHostWindow::setMainWindow(&window);
    }
    // The body runs before any member is destroyed, so the process-wide main window and clock are
    // unset while the objects behind them still exist. The rebuild hook goes too, since a test may
    // have installed one that refers to its own local variables.
    ~SettingsPageTest() override
    {
        VXHostWindow::setMainWindow(nullptr);
        VXLanguageManager::manager().setRebuildHook({});
        platform::Clock::setInstance(nullptr);
    }
    // Sets what the page's direct check will receive. The check starts while the page is being
    // built, so call this before build(); a later call on the same path replaces the earlier
    // answer.
    void serveFeed(const QByteArray& body, int status = 200)
    {
        server.route("GET", QStringLiteral("/feed.xml"),
                     TestHttpServer::Response::with(status, body, "application/xml"));
    }
    // Writes the stored default that turns test mode on. Rows are chosen when a page is built, so
    // set it before build() to get the test rows.
    void setTestMode(bool on) { UserDefaults::standard().setBool(KestrovaConfig::kDebugOrReleaseDefault, on); }
    // Builds the page as the home controller does and shows it.
    VXSettingsViewController* build(std::function<bool()> developmentMode = {})
    {
        // The old page is deleted at once, not left to setCentralWidget(), which would delete it
        // later from the event loop. Pointers to an earlier page, its view or its cells are
        // invalid after this; on the first call there is nothing to delete.
        delete window.centralWidget();
        // The version given here is the one the direct check compares the feed with. It matches
        // the updater's own, so both checks agree on what counts as newer.
        auto* page = new VXSettingsViewController(VXSettingsServices{
            &updater, std::move(developmentMode), QStringLiteral("1.2.0"), server.url(QStringLiteral("/feed.xml"))});
        window.setCentralWidget(page);
        page->show();
        // Lets pending layout and show events run, so that callers can read geometry straight
        // away. The direct check may still be under way on return.
        testsupport::processPendingEvents();
        return page;
    }
    // Builds the page and waits for its direct update check.
    VXSettingsView* buildAndWaitForCheck()
    {
        // A check that does not end in time is recorded as a failure, but the view is still
        // returned and the test goes on.
        VXSettingsView* view = build()->setView();
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return !view->isCheckingForUpdate(); }));
        return view;
    }
    // Finds a row by its exact visible title, so the lookup depends on the language in use. With
    // no match it records a failure and returns null without ending the test; check the result
    // where a row may be absent.
    static VXSettingsCell* row(VXSettingsView* view, const QString& title)
    {
        for (VXSettingsCell* cell : view->rows()) {
            if (cell->titleL()->stringValue() == title) {
                return cell;
            }
        }
        ADD_FAILURE() << "no row " << title.toStdString();
        return nullptr;
    }
    // Looks for an alert among the page's direct children, after pending events have run, and
    // returns null if there is none. An alert placed deeper in the page or on another window would
    // not be found.
    VXAlertController* shownAlert()
    {
        testsupport::processPendingEvents();
        return window.centralWidget()->findChild<VXAlertController*>(QString(), Qt::FindDirectChildrenOnly);
    }
    void screenshot(const QString& name) { widgettest::saveScreenshot(window.grab().toImage(), name); }

    testsupport::Sandbox sandbox;
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    TestHttpServer server;
    // Shared with the updater, so the test can read the count while the updater reports to it.
    std::shared_ptr<CountingDriver> driver = std::make_shared<CountingDriver>();
    platform::Updater updater{QStringLiteral("1.2.0"), UserDefaults::standard(), driver};
    QMainWindow window;
};

TEST_F(SettingsPageTest, RowsAndBandsInNormalAndTestMode)
{
    struct Case {
        bool testMode;
        QStringList titles;
        int bands;
    };
    const QStringList normal{"Settings",
                             "Language",
                             "Upgrade",
                             "Software version",
                             "Check for updates",
                             "Notify me of software updates",
                             "Open a new version's download page automatically",
                             "Notifications",
                             "Allow pop-up notifications"};
    // Both insertions use index 7, where "Notifications" stands, so the second pushes the first
    // down. The result is 测试模式 at 7, 无限制升级 at 8 and "Notifications" at 9.
    QStringList test = normal;
    test.insert(7, "无限制升级");
    test.insert(7, "测试模式");
    for (const Case& entry : {Case{false, normal, 2}, Case{true, test, 3}}) {
        SCOPED_TRACE(entry.testMode);
        setTestMode(entry.testMode);
        VXSettingsView* view = build()->setView();
        QStringList titles;
        for (VXSettingsCell* cell : view->rows()) {
            titles.append(cell->titleL()->stringValue());
        }
        EXPECT_EQ(titles, entry.titles);
        // Stops the test on a wrong count, because the code below takes the last band and would
        // fail on an empty list.
        ASSERT_EQ(view->bands().size(), entry.bands);
        EXPECT_EQ(view->supportUnlimitedUpgradeCell() != nullptr, entry.testMode);

        // The notification header lies directly under the last band; bands span the page.
        const QRect lastBand = view->bands().last()->geometry();
        EXPECT_EQ(lastBand.left(), 0);
        EXPECT_EQ(lastBand.width(), view->width());
        EXPECT_EQ(lastBand.height(), 8);
        const QRect header = row(view, "Notifications")->geometry();
        // QRect::bottom() is the last row of pixels inside the rectangle, so the next row down is
        // bottom() + 1: no gap and no overlap.
        EXPECT_EQ(header.top(), lastBand.bottom() + 1);
        EXPECT_EQ(header.left(), 16);
        // right() is also inclusive, so this is a margin of 16 on both sides. In a page 1000 wide
        // the header covers columns 16 to 983, which is 968 pixels, or 1000 - 32.
        EXPECT_EQ(header.right(), view->width() - 17);
        EXPECT_EQ(header.height(), 56);
        EXPECT_EQ(row(view, "Allow pop-up notifications")->geometry().left(), 42);
        EXPECT_EQ(view->rows().first()->geometry().top(), 0);
        EXPECT_NE(view->rows().first()->line(), nullptr) << "the title row has its 1-point line";
        EXPECT_EQ(row(view, "Software version")->rightText(), "V1.2.0");
        screenshot(entry.testMode ? "settings_page_test_mode" : "settings_page");
    }
}

TEST_F(SettingsPageTest, InTheSmallestWindowTheRowsScrollAndTheLastSwitchCanBeReached)
{
    setTestMode(true); // the most rows
    VXSettingsViewController* page = build();
    page->resize(708, 447); // the page area of the main window at its minimum size
    testsupport::processPendingEvents();
    VXSettingsView* view = page->setView();
    // The test means something only if the rows do not fit; without this the scrolling checks
    // below would have nothing to show.
    ASSERT_GT(view->contentHeight(), page->height());
    QScrollArea* scroll = page->scrollView();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GE(view->height(), view->contentHeight()) << "no row is squeezed or left out";
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // The last row scrolled into view lies on the page, where the user can click it.
    VXSettingsCell* last = view->rows().last();
    // Margins of 0 scroll just far enough to bring the row in, so the row may touch the page's
    // edge but must not cross it.
    scroll->ensureWidgetVisible(last, 0, 0);
    testsupport::processPendingEvents();
    // The row's position is mapped to the page, not to the scrolled view, so it is what the user
    // sees after scrolling.
    const QRect shown(last->mapTo(page, QPoint(0, 0)), last->size());
    EXPECT_TRUE(page->rect().contains(shown)) << shown.y() << " + " << shown.height() << " > " << page->height();
    setTestMode(false);
}

TEST_F(SettingsPageTest, SwitchesStartFromTheStoredTextsAndStoreOneOrZero)
{
    // Stored before the page is built, because the switches take their first state from the
    // defaults at that point.
    UserDefaults::standard().setValue(VXSettingsView::kUpdateAlertDefault, "1");
    VXSettingsView* view = build()->setView();
    VXSettingsCell* notices = row(view, "Notify me of software updates");
    VXSettingsCell* automatic = row(view, "Open a new version's download page automatically");
    VXSettingsCell* popups = row(view, "Allow pop-up notifications");
    EXPECT_TRUE(notices->rightSwitch()->selected());
    EXPECT_FALSE(automatic->rightSwitch()->selected()) << "absent reads as off";

    struct Case {
        VXSettingsCell* cell;
        const char* key;
        const char* stored;
    };
    // Each click flips the state checked or assumed above: the notices switch goes from on to "0",
    // the other two from off to "1".
    for (const Case& entry : {Case{notices, VXSettingsView::kUpdateAlertDefault, "0"},
                              Case{automatic, VXSettingsView::kAutoUpdateDefault, "1"},
                              Case{popups, VXSettingsView::kNotificationAllowDefault, "1"}}) {
        SCOPED_TRACE(entry.key);
        QTest::mouseClick(entry.cell->rightSwitch(), Qt::LeftButton);
        EXPECT_EQ(UserDefaults::standard().value(entry.key).toString(), entry.stored);
        // The value must be text and not a bool or a number. Comparing toString() alone would not
        // show the difference, as a stored number 1 also reads as "1".
        EXPECT_EQ(UserDefaults::standard().value(entry.key).typeId(), QMetaType::QString);
    }
    // The switch changes the running updater as well as the stored value. The loop left it on; the
    // next click turns both off again.
    EXPECT_TRUE(updater.automaticallyDownloadsUpdates());
    QTest::mouseClick(automatic->rightSwitch(), Qt::LeftButton);
    EXPECT_FALSE(updater.automaticallyDownloadsUpdates());
    EXPECT_EQ(UserDefaults::standard().value(VXSettingsView::kAutoUpdateDefault).toString(), "0");
}

TEST_F(SettingsPageTest, TheAutomaticSwitchDoesWhatItsRowSays)
{
    // The application downloads nothing itself: the row promises the download page, and with it on
    // a background check that finds a release opens that page without asking.
    QStringList opened;
    // Catches the address in place of a browser and reports success. The handler refers to a local
    // list, so it is removed before the test ends.
    platform::UrlOpener::setHandlerForTesting([&opened](const QUrl& url) {
        opened.append(url.toString());
        return true;
    });
    // Replaces the default answer with a release newer than 1.2.0; with the default feed the
    // background check would have nothing to open.
    server.route("GET", QStringLiteral("/updater.xml"),
                 TestHttpServer::Response::with(200, updatetest::appcast({"1.3.0"}), "application/xml"));
    VXSettingsView* view = build()->setView();
    for (VXSettingsCell* cell : view->rows()) {
        EXPECT_FALSE(cell->titleL()->stringValue().contains("Download updates", Qt::CaseInsensitive));
    }
    VXSettingsCell* automatic = row(view, "Open a new version's download page automatically");
    ASSERT_NE(automatic, nullptr);
    QTest::mouseClick(automatic->rightSwitch(), Qt::LeftButton);

    // The spy must exist before the check starts, or an early signal would be missed.
    QSignalSpy found(&updater, &platform::Updater::didFindValidUpdate);
    updater.checkForUpdatesInBackground();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{"https://example.com/k/1.3.0"});
    EXPECT_EQ(found.count(), 1);
    EXPECT_EQ(driver->checks, 0) << "nobody was asked";
    platform::UrlOpener::setHandlerForTesting({});
}

TEST_F(SettingsPageTest, UnlimitedUpgradeSaysSavedOnlyWhenTheFileIsWritten)
{
    setTestMode(true);
    // A tester's hand-edited file that does not parse is kept before the page writes its own.
    const QByteArray handEdited = "{\"configuration\": \"debug\", oops";
    sandbox.writeFile("Documents/KESTROVA/KESTROVA_CONFIG.json", handEdited);
    VXSettingsView* view = build()->setView();
    VXSettingsCell* unlimited = view->supportUnlimitedUpgradeCell();
    ASSERT_NE(unlimited, nullptr);
    QTest::mouseClick(unlimited->rightSwitch(), Qt::LeftButton);

    QFile file(KestrovaConfig::configFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object(),
              (QJsonObject{{"configuration", "debug"}, {"supportUnlimitedUpgrade", true}}));
    QFile backup(sandbox.path("Documents/KESTROVA/KESTROVA_CONFIG.json.bak"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), handEdited);
    VXAlertController* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->content(), QString::fromUtf8(VXSettingsView::kChangesSavedMessage));
    EXPECT_EQ(alert->heading(), "Notice");
    EXPECT_FALSE(KestrovaConfig::supportsUnlimitedUpgrade()) << "the switch applies at the next start";

    // A file that cannot be written: a failure notice, never "saved".
    QDir(sandbox.path("Documents/KESTROVA")).removeRecursively();
    sandbox.writeFile("Documents/KESTROVA", "a file where the folder belongs");
    QTest::mouseClick(unlimited->rightSwitch(), Qt::LeftButton);
    alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->content(), QString::fromUtf8(VXSettingsView::kChangesNotSavedMessage));

    // Outside test mode the switch writes nothing.
    setTestMode(false);
    QDir(sandbox.path("Documents")).removeRecursively();
    QTest::mouseClick(unlimited->rightSwitch(), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(KestrovaConfig::configFilePath()));
}

TEST_F(SettingsPageTest, LanguageChooserOpensTheListAndSwitchesTheLanguage)
{
    // Type 3 is English, as the button's label shows. Tags start at 1 while list positions start
    // at 0, so tag 3 is the third entry.
    UserDefaults::standard().setValue(VXLanguageTypeDefaultKey, 3);
    VXSettingsView* view = build()->setView();
    VXSettingsCell* language = view->languageCell();
    EXPECT_EQ(language->rightChooseLanBtn()->labelWidget()->stringValue(), "English");
    VXTesselCategoryView* list = view->languageView();
    VXTesselBackView* back = view->backView();
    ASSERT_TRUE(list && back);
    EXPECT_TRUE(list->isHidden());

    QTest::mouseClick(language->rightChooseLanBtn(), Qt::LeftButton);
    EXPECT_FALSE(list->isHidden());
    EXPECT_FALSE(back->isHidden());
    // The back view covers the whole page, so that a click anywhere beside the list lands on it
    // and closes the list.
    EXPECT_EQ(back->parentWidget(), window.centralWidget());
    EXPECT_EQ(back->geometry(), window.centralWidget()->rect());
    // The row's lower right corner in page coordinates. The list hangs from it, right-aligned and
    // 160 wide; its height is ten rows of 32 with 9 above and below, 338 in all.
    const QPoint rowCorner = language->mapTo(window.centralWidget(), QPoint(language->width(), language->height()));
    EXPECT_EQ(list->geometry(), QRect(rowCorner.x() - 160, rowCorner.y(), 160, 9 + 10 * 32 + 9));
    EXPECT_TRUE(language->rightChooseLanBtn()->selected());
    EXPECT_EQ(list->selectedBtn()->property("tag").toInt(), 3);
    // Each language by its own name, whatever the page's language.
    QStringList names;
    for (VXButton* entry : list->rows()) {
        names << entry->normalTitle();
    }
    EXPECT_EQ(names, (QStringList{"简体中文", "繁體中文", "English", "日本語", "Deutsch", "Français", "Español",
                                  "Italiano", "Português", "Русский"}));
    screenshot("settings_page_language_open");

    // A click outside the list closes it.
    QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(5, back->height() - 5));
    EXPECT_TRUE(list->isHidden());
    EXPECT_TRUE(back->isHidden());

    std::vector<int> rebuilds;
    // The hook records the tab it is given in place of rebuilding a window, so the page and the
    // pointers into it stay valid for the checks after the switch.
    VXLanguageManager::manager().setRebuildHook([&](int tab) { rebuilds.push_back(tab); });
    std::vector<QVariantMap> posted;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(VXSettingsView::kDeviceMatchNotification),
        [&](const platform::Notification& note) { posted.push_back(note.userInfo); });
    QTest::mouseClick(language->rightChooseLanBtn(), Qt::LeftButton);
    // Calls the handler directly with the entry already selected. Nothing may be recorded for it:
    // the counts below expect one rebuild and one notification, both from the click that follows.
    list->titleBtnClick(list->selectedBtn());
    EXPECT_FALSE(list->isHidden()) << "the language already chosen does nothing";
    // Position 4 is "Deutsch", whose tag is 5; that tag is the number stored.
    QTest::mouseClick(list->rows()[4], Qt::LeftButton);
    // The observer writes to a local vector, so it must be gone before the test returns.
    platform::NotificationCenter::defaultCenter().removeObserver(token);

    EXPECT_EQ(UserDefaults::standard().integerForKey(VXLanguageTypeDefaultKey), 5);
    EXPECT_EQ(rebuilds, std::vector<int>{1});
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(posted.front().isEmpty()) << "no \"device\" entry";
    EXPECT_TRUE(list->isHidden());
    EXPECT_TRUE(back->isHidden()) << "the window stays clickable";
    EXPECT_FALSE(language->rightChooseLanBtn()->selected());
    EXPECT_EQ(language->rightChooseLanBtn()->labelWidget()->stringValue(), "German")
        << "named in the language of the moment";
    // The language manager is shared by the whole process, so the choice of German must not carry
    // over into later tests.
    VXLanguageManager::manager().setLanguageByType(0);
}

TEST_F(SettingsPageTest, ModeCaptionPrefersTheDevelopmentMode)
{
    struct Case {
        bool testMode;
        bool developmentMode;
        const char* caption;
    };
    // All four combinations of the two modes. With both on, the development caption wins.
    const Case cases[] = {
        {false, false, ""},
        {true, false, VXSettingsView::kTestModeCaption},
        {false, true, VXSettingsView::kDevelopmentModeCaption},
        {true, true, VXSettingsView::kDevelopmentModeCaption},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.caption);
        setTestMode(entry.testMode);
        // The function given to the page refers to an entry of the local array. The last such page
        // is replaced by the build() after the loop, so none outlives the array.
        VXSettingsViewController* page = build([&] { return entry.developmentMode; });
        EXPECT_EQ(page->setView()->debugTitle()->stringValue(), QString::fromUtf8(entry.caption));
        // One pixel of tolerance, since halving widths in whole numbers can round the two centres
        // differently.
        EXPECT_NEAR(page->setView()->debugTitle()->geometry().center().x(), page->width() / 2, 1);
    }
    // Shown again after the mode changed: the caption follows.
    setTestMode(false);
    VXSettingsViewController* page = build();
    setTestMode(true);
    // show() on a page that is already visible does nothing, so it is hidden first to get a real
    // show event.
    page->hide();
    page->show();
    EXPECT_EQ(page->setView()->debugTitle()->stringValue(), QString::fromUtf8(VXSettingsView::kTestModeCaption));
    screenshot("settings_page_test_caption");
}

TEST_F(SettingsPageTest, DirectCheckLightsTheRedPointOnlyForANewerRelease)
{
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        bool lit;
    };
    // The installed version is 1.2.0. With 1.1.9 listed before 1.3.0 the point must still light,
    // so looking at the first entry alone is not enough. The entity case would read as 9.9 if it
    // were expanded, and the 404 carries a newer version in its body; both must stay dark.
    const Case cases[] = {
        {"newer", updatetest::appcast({"1.3.0"}), 200, true},
        {"older and newer", updatetest::appcast({"1.1.9", "1.3.0"}), 200, true},
        {"same", updatetest::appcast({"1.2.0"}), 200, false},
        {"older", updatetest::appcast({"1.1.9"}), 200, false},
        {"no version", updatetest::appcast({QString()}), 200, false},
        {"no enclosures", "<rss><channel/></rss>", 200, false},
        {"not XML", "Service unavailable", 200, false},
        {"DOCTYPE with entities",
         "<!DOCTYPE r [<!ENTITY v \"9.9\">]><rss><enclosure sparkle:shortVersionString=\"&v;\"/>"
         "</rss>",
         200, false},
        {"404", updatetest::appcast({"9.0"}), 404, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Set before the build, which starts the check. Each case gets a new page, so a point lit
        // by one cannot show in the next.
        serveFeed(entry.body, entry.status);
        VXSettingsView* view = buildAndWaitForCheck();
        EXPECT_EQ(view->checkUpdateCell()->rightCheckVerBtn()->isShowRedPoint(), entry.lit);
    }
}

TEST_F(SettingsPageTest, ASlowFeedNeverHoldsUpThePageAndGivesUpAfterTwoSeconds)
{
    // The feed holds its answer until the page has given up, however long the machine takes to get there.
    // (Shared with the route, which the server keeps after this test's body has ended.)
    const auto release = std::make_shared<std::atomic_bool>(false);
    // The wait blocks the server's handling of this request and not the test's event loop, so the
    // page can go on working while its answer is held back.
    server.route("GET", QStringLiteral("/feed.xml"), [release](const TestHttpServer::Request&) {
        while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TestHttpServer::Response::with(200, updatetest::appcast({"1.3.0"}), "application/xml");
    });
    VXSettingsView* view = build()->setView();
    EXPECT_TRUE(view->isCheckingForUpdate()) << "the page is built before the feed answers";
    // Connected before the clock moves, so the signal sent on giving up cannot be missed.
    QSignalSpy finished(view, &VXSettingsView::updateCheckFinished);
    // Reaches the timeout in one step; no real seconds pass. The answer is still held, so the
    // check can end only by giving up.
    clock->advanceMs(VXSettingsView::kUpdateCheckTimeoutMs);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return finished.count() > 0; }));
    EXPECT_FALSE(finished.first().first().toBool());
    // The late answer comes in (or its request was dropped) and lights nothing.
    *release = true;
    auto* network = updater.findChild<QNetworkAccessManager*>();
    ASSERT_NE(network, nullptr);
    // Without this wait the last expectation could pass simply because the late answer, which
    // offers a newer 1.3.0, had not arrived yet.
    EXPECT_TRUE(testsupport::waitForIdleNetwork(*network));
    EXPECT_FALSE(view->checkUpdateCell()->rightCheckVerBtn()->isShowRedPoint());
}

TEST_F(SettingsPageTest, CheckButtonAsksTheUpdaterToCheckNow)
{
    // The page's own check is finished first, so what follows comes from the click.
    VXSettingsView* view = buildAndWaitForCheck();
    QTest::mouseClick(view->checkUpdateCell()->rightCheckVerBtn(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return driver->checks > 0; }));
    // The direct check went to /feed.xml, so this one request is the button's. It also shows that
    // a single click does not check twice.
    EXPECT_EQ(server.requestCount(QStringLiteral("/updater.xml")), 1);
}

} // namespace
