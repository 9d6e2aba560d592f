// The upgrade window: its single end, the keep-awake, progress from any thread, the final alert,
// and a family view's download step end to end against the loopback server.
#include "UpgradeFixture.h"

#include "cloud/http/VXNetworkManager.h"
#include "devices/update/FlashSession.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "platform/core/AppContext.h"
#include "support/EventLoop.h"
#include "support/server/TestHttpServer.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/button/VXButton.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

using upgradetest::UpgradeFixture;

// A family view that records what reaches it.
class RecordingView : public VXUpgradeView {
public:
    using VXUpgradeView::VXUpgradeView;
    void hidRemove(const platform::Notification&) override { ++removals; }
    int removals = 0;
};

class UpgradeView : public ::testing::Test, public UpgradeFixture {};

TEST_F(UpgradeView, KeepAwakeIsHeldWhileTheWindowRunsAndGivenBackOnEveryEnd)
{
    struct Case {
        const char* name;
        std::function<void(VXUpgradeView&)> end;
    };
    const Case cases[] = {
        {"failure path", [](VXUpgradeView& view) { view.errorUpgrade(); }},
        {"success path", [](VXUpgradeView& view) { view.succeedUpgrade(); }},
        {"a type without a family view", [](VXUpgradeView& view) { view.downloadWithModel({}); }},
        {"window closed without an end", [](VXUpgradeView&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int inhibitsBefore = inhibitor->inhibits;
        const int releasesBefore = inhibitor->releases;
        {
            VXUpgradeView view;
            EXPECT_EQ(inhibitor->inhibits - inhibitsBefore, 1);
            EXPECT_EQ(inhibitor->held(), 1);
            EXPECT_EQ(inhibitor->lastReason(), QStringLiteral("Keep runing..."));
            c.end(view);
            settle();
        }
        settle();
        EXPECT_EQ(inhibitor->inhibits - inhibitsBefore, 1);
        EXPECT_EQ(inhibitor->releases - releasesBefore, 1);
        EXPECT_EQ(inhibitor->held(), 0);
    }
}

// Whatever arrives after the first end (a second end of either kind, progress, a removal) changes
// nothing: one dismissal, one alert, the first end's message.
TEST_F(UpgradeView, OnlyTheFirstEndCounts)
{
    struct Case {
        const char* name;
        bool firstSucceeds;
        bool thenSucceeds;
    };
    const Case cases[] = {
        {"failure, then success", false, true},
        {"success, then failure", true, false},
        {"failure twice", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dismissals = 0;
        RecordingView view;
        view.setProgress(40);
        settle();
        c.firstSucceeds ? view.succeedUpgrade() : view.errorUpgrade();
        c.thenSucceeds ? view.succeedUpgrade() : view.errorUpgrade();
        view.setProgress(90);
        platform::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(VXUpgradeView::kDeviceRemoveNotification));
        settle();

        EXPECT_TRUE(view.isFinished());
        EXPECT_EQ(dismissals, 1);
        EXPECT_EQ(view.removals, 0);
        EXPECT_EQ(view.progress(), 40);
        EXPECT_EQ(view.progressTextField()->text(), QStringLiteral("40%"));
        ASSERT_EQ(alerts().size(), 1);
        const QStringList texts = alertTexts(alerts().first());
        const char* expected = c.firstSucceeds ? VXUpgradeView::kSucceededKey : VXUpgradeView::kFailedKey;
        const char* other = c.firstSucceeds ? VXUpgradeView::kFailedKey : VXUpgradeView::kSucceededKey;
        EXPECT_TRUE(texts.contains(text(expected))) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(texts.contains(text(other)));
        for (VXMirraAlertView* alert : alerts()) {
            delete alert;
        }
    }
}

TEST_F(UpgradeView, DeviceNotificationsReachTheViewBeforeItsEnd)
{
    RecordingView view;
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(VXUpgradeView::kDeviceRemoveNotification));
    EXPECT_EQ(view.removals, 1);
}

TEST_F(UpgradeView, ProgressFromOtherThreadsShowsTheLastValueOnTheMainThread)
{
    VXUpgradeView view;
    std::thread([&view] { view.setProgress(37); }).join();
    EXPECT_EQ(view.progress(), 37);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return view.progressBar()->value() == 37; }));
    EXPECT_EQ(view.progressTextField()->text(), QStringLiteral("37%"));

    // A burst from several threads: whatever order the updates run in, the window ends on the value
    // stored last.
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&view, i] {
            for (int p = 0; p < 50; ++p) {
                view.setProgress(i * 10 + p % 10);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    view.setProgress(150);
    settle();
    EXPECT_EQ(view.progress(), 100);
    EXPECT_EQ(view.progressBar()->value(), 100);
    EXPECT_EQ(view.progressTextField()->text(), QStringLiteral("100%"));
}

TEST_F(UpgradeView, TheFinalAlertReplacesAnEarlierOneAndTakesTheViewsOwnMessage)
{
    VXUpgradeView earlier;
    earlier.errorUpgrade();
    settle();
    ASSERT_EQ(alerts().size(), 1);

    VXUpgradeView view;
    view.setUpgradeSucceedMsg(QStringLiteral("UpgradeSuccessfulTips"));
    view.succeedUpgrade();
    settle();
    ASSERT_EQ(alerts().size(), 1);
    const QStringList texts = alertTexts(alerts().first());
    EXPECT_TRUE(texts.contains(text("UpgradeSuccessfulTips"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(alerts().first()->alertSize(), QSizeF(VXUpgradeView::kWidth, VXUpgradeView::kHeight));
}

TEST_F(UpgradeView, TextsAreShownAndTheVersionOnlyStored)
{
    VXUpgradeView view;
    EXPECT_EQ(view.titleTextField()->text(), text(VXUpgradeView::kTitleKey));
    EXPECT_EQ(view.bottomTextField()->text(), text(VXUpgradeView::kBottomTipsKey));
    EXPECT_EQ(view.progressTextField()->text(), QStringLiteral("0%"));
    const QList<QLabel*> before = view.findChildren<QLabel*>();
    view.setVersion(QStringLiteral("V2.3.4"));
    view.setTitle(QStringLiteral("Q17"));
    view.setBottomTips(QStringLiteral("Keep the device connected"));
    EXPECT_EQ(view.version(), QStringLiteral("V2.3.4"));
    EXPECT_EQ(view.findChildren<QLabel*>(), before);
    for (QLabel* label : before) {
        EXPECT_NE(label->text(), QStringLiteral("V2.3.4"));
    }
    EXPECT_EQ(view.titleTextField()->text(), QStringLiteral("Q17"));
    EXPECT_EQ(view.bottomTextField()->text(), QStringLiteral("Keep the device connected"));
}

// A family view's start: the main image through the download step, then its own end.
class DownloadingView : public VXUpgradeView {
public:
    using VXUpgradeView::VXUpgradeView;
    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override
    {
        downloadFirmware({{model->kernel_url, model->kernel_md5}}, [this](const std::vector<QString>& paths) {
            ready = paths;
            succeedUpgrade();
        });
    }
    std::vector<QString> ready;
};

TEST_F(UpgradeView, TheDownloadStepEndsTheUpgradeOnEveryFailure)
{
    using testsupport::TestHttpServer;
    TestHttpServer server;
    ASSERT_TRUE(server.start());
    const QByteArray image("kernel image bytes");
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex());
    server.route("GET", QStringLiteral("/fw/kernel.bin"), TestHttpServer::Response::with(200, image));
    server.route("GET", QStringLiteral("/fw/bad.bin"), TestHttpServer::Response::with(200, "tampered"));

    struct Case {
        const char* name;
        QString url;
        QString md5;
        bool succeeds;
    };
    const Case cases[] = {
        {"the file arrives", server.url(QStringLiteral("/fw/kernel.bin")).toString(), md5.toUpper(), true},
        {"not found", server.url(QStringLiteral("/fw/none.bin")).toString(), md5, false},
        {"wrong MD5", server.url(QStringLiteral("/fw/bad.bin")).toString(), md5, false},
        {"a model without URL or MD5", QString(), QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dismissals = 0;
        for (VXMirraAlertView* alert : alerts()) {
            delete alert;
        }
        DownloadingView view;
        VXFirmwareDownload::Options options = view.downloadOptions();
        options.folder = sandbox.path(QStringLiteral("Downloads"));
        options.testEnvironment = true;
        options.session = std::make_shared<VXNetworkManager>(VXNetworkConfiguration{});
        view.setDownloadOptions(options);
        auto model = std::make_shared<VXUpgradeModel>();
        model->kernel_url = c.url;
        model->kernel_md5 = c.md5;
        std::thread([&view, model] { view.downloadWithModel(model); }).join();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return dismissals > 0; }));
        settle();
        EXPECT_EQ(dismissals, 1);
        EXPECT_EQ(inhibitor->held(), 0);
        EXPECT_EQ(view.ready.size(), c.succeeds ? 1u : 0u);
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_TRUE(alertTexts(alerts().first())
                        .contains(text(c.succeeds ? VXUpgradeView::kSucceededKey : VXUpgradeView::kFailedKey)));
    }
}

// A family view that flashes through the application's update engine.
class FlashingView : public VXUpgradeView {
public:
    using VXUpgradeView::VXUpgradeView;
    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>&) override { startUpgrade(flasher); }
    firmware::Flasher flasher;
};

class NoDeviceWatch final : public firmware::DeviceWatch {
public:
    Token watch(Handlers) override { return 1; }
    void unwatch(Token) override {}
};

// The engine's progress shows in the window and its end takes the matching end path.
TEST_F(UpgradeView, AnEngineRunEndsTheWindowWithItsOutcome)
{
    // Outlives the engine, which the test's context releases at its end.
    static NoDeviceWatch watch;
    platform::AppContext::current().set(std::make_shared<firmware::UpdateEngine>(watch));
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "success" : "failure");
        dismissals = 0;
        for (VXMirraAlertView* alert : alerts()) {
            delete alert;
        }
        FlashingView view;
        view.setDevice(std::make_shared<VXUSBDevice>());
        view.flasher.name = QStringLiteral("test");
        view.flasher.steps = {{.phase = firmware::Phase::Write,
                               .name = QStringLiteral("write"),
                               .run = [succeeds](firmware::FlashSession& session) {
                                   session.progress(60);
                                   return succeeds ? firmware::StepResult::done()
                                                   : firmware::StepResult::failed(QStringLiteral("no reply"));
                               }}};
        view.downloadWithModel({});
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return dismissals > 0; }));
        settle();
        EXPECT_EQ(dismissals, 1);
        EXPECT_EQ(view.progressBar()->value(), 60);
        EXPECT_EQ(inhibitor->held(), 0);
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_TRUE(alertTexts(alerts().first())
                        .contains(text(succeeds ? VXUpgradeView::kSucceededKey : VXUpgradeView::kFailedKey)));
    }
}

// A window whose upgrade is two engine runs (main firmware, then a second part) stays awake in
// between: the end of the first run gives back only the engine's own hold.
TEST_F(UpgradeView, KeepAwakeOutlastsAnEngineRunInsideTheWindow)
{
    static NoDeviceWatch watch;
    auto engine = std::make_shared<firmware::UpdateEngine>(watch);
    platform::AppContext::current().set(engine);
    const auto device = std::make_shared<VXUSBDevice>();
    firmware::Flasher flasher;
    flasher.name = QStringLiteral("first part");
    flasher.steps = {{.phase = firmware::Phase::Write,
                      .name = QStringLiteral("write"),
                      .run = [](firmware::FlashSession&) { return firmware::StepResult::done(); }}};
    {
        VXUpgradeView view;
        EXPECT_EQ(inhibitor->held(), 1);
        bool ended = false;
        firmware::UpdateRun run = engine->start(
            flasher, device,
            {.phase = {}, .progress = {}, .finished = [&](const firmware::UpdateResult&) { ended = true; }});
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return ended; }));
        settle();
        EXPECT_EQ(engine->activeRuns(), 0);
        EXPECT_EQ(inhibitor->held(), 1);
        view.succeedUpgrade();
        settle();
        EXPECT_EQ(inhibitor->held(), 0);
    }
    settle();
    EXPECT_EQ(inhibitor->held(), 0);
}

} // namespace
