// The upgrade window: its single end, the keep-awake, progress from any thread, the final alert,
// a family view's download step end to end against the loopback server, and engine runs: their
// phases and progress in the window, their end and its reason in the final alert.
#include "UpgradeFixture.h"

#include "cloud/http/VXNetworkManager.h"
#include "devices/update/FlashSession.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "platform/core/AppContext.h"
#include "support/EventLoop.h"
#include "support/server/TestHttpServer.h"
#include "widgets/Screenshot.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/button/VXButton.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

using upgradetest::UpgradeFixture;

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
        testsupport::CountingInhibitor::settle();
        const int inhibitsBefore = inhibitor->inhibits;
        const int releasesBefore = inhibitor->releases;
        {
            VXUpgradeView view(nullptr, firmware::UpdateEngine::shared());
            testsupport::CountingInhibitor::settle();
            EXPECT_EQ(inhibitor->inhibits - inhibitsBefore, 1);
            EXPECT_EQ(inhibitor->held(), 1);
            EXPECT_EQ(inhibitor->lastReason(), QStringLiteral("Keep runing..."));
            c.end(view);
            settle();
        }
        settle();
        testsupport::CountingInhibitor::settle();
        EXPECT_EQ(inhibitor->inhibits - inhibitsBefore, 1);
        EXPECT_EQ(inhibitor->releases - releasesBefore, 1);
        EXPECT_EQ(inhibitor->held(), 0);
    }
}

// Whatever arrives after the first end (a second end of either kind, progress) changes nothing: one
// dismissal, one alert, the first end's message.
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
        VXUpgradeView view(nullptr, firmware::UpdateEngine::shared());
        view.setProgress(40);
        settle();
        c.firstSucceeds ? view.succeedUpgrade() : view.errorUpgrade();
        c.thenSucceeds ? view.succeedUpgrade() : view.errorUpgrade(QStringLiteral("later"));
        view.setProgress(90);
        std::thread([&view] { view.setProgress(95); }).join();
        settle();

        EXPECT_TRUE(view.isFinished());
        EXPECT_EQ(dismissals, 1);
        EXPECT_EQ(view.failureReason(), QString());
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

TEST_F(UpgradeView, ProgressFromOtherThreadsShowsTheLastValueOnTheMainThread)
{
    VXUpgradeView view(nullptr, firmware::UpdateEngine::shared());
    std::thread([&view] { view.setProgress(37); }).join();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return view.progressBar()->value() == 37; }));
    EXPECT_EQ(view.progress(), 37);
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
    VXUpgradeView earlier(nullptr, firmware::UpdateEngine::shared());
    earlier.errorUpgrade();
    settle();
    ASSERT_EQ(alerts().size(), 1);

    VXUpgradeView view(nullptr, firmware::UpdateEngine::shared());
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
    VXUpgradeView view(nullptr, firmware::UpdateEngine::shared());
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

TEST_F(UpgradeView, ALongBottomLineMakesTheWindowTallerAboutItsCentre)
{
    QWidget host;
    host.resize(1000, 700);
    auto* view = new VXUpgradeView(&host, firmware::UpdateEngine::shared());
    view->setGeometry(290, 230, VXUpgradeView::kWidth, VXUpgradeView::kHeight);
    const int centre = view->geometry().center().y();
    const QString longTips = QStringLiteral(
        "Das Update dauert etwa 6 Minuten. Bitte lassen Sie das Gerät während "
        "des Updates angeschlossen und schalten Sie es nicht aus, bis das Update "
        "abgeschlossen ist.\nDie Firmware wird geschrieben");
    view->setBottomTips(longTips);
    QLabel* tips = view->bottomTextField();
    EXPECT_GT(view->height(), VXUpgradeView::kHeight);
    EXPECT_EQ(view->width(), VXUpgradeView::kWidth);
    EXPECT_EQ(view->height(), tips->geometry().bottom() + 1 + 20) << "the line stays inside, 20 above the bottom";
    EXPECT_NEAR(view->geometry().center().y(), centre, 1);

    view->setBottomTips(QStringLiteral("Keep the device connected"));
    EXPECT_EQ(view->size(), QSize(VXUpgradeView::kWidth, VXUpgradeView::kHeight)) << "back to its height";
    EXPECT_LT(tips->height(), 2 * tips->fontMetrics().lineSpacing()) << "the line as low as its one line";
    EXPECT_NEAR(view->geometry().center().y(), centre, 1);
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
        const char* reason;   // a part of the reason the alert gives
        const char* sentence; // the sentence under the failure message
    };
    // A file that arrived with another MD5 is damaged, not missing: the alert says so, and that a
    // new try fetches it anew; one that could not be brought asks to check the connection.
    const Case cases[] = {
        {"the file arrives", server.url(QStringLiteral("/fw/kernel.bin")).toString(), md5.toUpper(), true, "", nullptr},
        {"not found", server.url(QStringLiteral("/fw/none.bin")).toString(), md5, false, "404",
         "UpgradeFailedDownload"},
        {"wrong MD5", server.url(QStringLiteral("/fw/bad.bin")).toString(), md5, false, "MD5 of the downloaded file is",
         "UpgradeFailedImageDamaged"},
        {"a model without URL or MD5", QString(), QString(), false, "the firmware model names no URL or no MD5",
         "UpgradeFailedDownload"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dismissals = 0;
        for (VXMirraAlertView* alert : alerts()) {
            delete alert;
        }
        DownloadingView view(nullptr, firmware::UpdateEngine::shared());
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
        EXPECT_EQ(alertHeadline(alerts().first()),
                  text(c.succeeds ? VXUpgradeView::kSucceededKey : VXUpgradeView::kFailedKey));
        // A failure keeps its why on the alert (not shown) and tells the download's sentence.
        EXPECT_EQ(alertReason(alerts().first()), view.failureReason());
        if (c.sentence != nullptr) {
            EXPECT_EQ(alertSentence(alerts().first()), text(c.sentence));
            EXPECT_NE(text(c.sentence), QString::fromLatin1(c.sentence)) << "the table has the sentence";
        }
        EXPECT_EQ(view.failureReason().isEmpty(), c.succeeds);
        EXPECT_TRUE(view.failureReason().contains(QLatin1String(c.reason))) << view.failureReason().toStdString();
    }
}

// A family view that flashes through its engine.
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

std::shared_ptr<firmware::UpdateEngine> testEngine()
{
    return std::make_shared<firmware::UpdateEngine>(firmware::FlashAccess::of(platform::AppContext::current()),
                                                    std::make_shared<NoDeviceWatch>());
}

firmware::Step writeStep(std::function<firmware::StepResult(firmware::FlashSession&)> run)
{
    return {.phase = firmware::Phase::Write,
            .name = QStringLiteral("stream file"),
            .run = std::move(run),
            .idleTimeoutMs = 0,
            .cancellable = false,
            .deviceMayLeave = false};
}

// A view receives its engine when it is made, whatever engine the application holds.
TEST_F(UpgradeView, AViewRunsOnTheEngineItIsGiven)
{
    const auto engine = testEngine();
    const auto application = testEngine();
    platform::AppContext::current().set(application);
    EXPECT_EQ(VXUpgradeView(nullptr, engine).engine(), engine);
    EXPECT_EQ(FlashingView(nullptr, engine).engine(), engine);
    EXPECT_EQ(FlashingView(nullptr, application).engine(), application);
    platform::AppContext::current().set<firmware::UpdateEngine>(nullptr);

    // Without any engine the upgrade cannot start: it fails and says why.
    FlashingView none(nullptr, nullptr);
    none.setDevice(std::make_shared<VXUSBDevice>());
    none.downloadWithModel({});
    settle();
    EXPECT_EQ(dismissals, 1);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alertHeadline(alerts().first()), text(VXUpgradeView::kFailedKey));
    EXPECT_EQ(alertReason(alerts().first()), QStringLiteral("there is no update engine"));
}

// The engine's progress shows in the window and its end takes the matching end path; a failure's
// alert says where and why the run failed.
TEST_F(UpgradeView, AnEngineRunEndsTheWindowWithItsOutcome)
{
    const auto engine = testEngine();
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "success" : "failure");
        dismissals = 0;
        for (VXMirraAlertView* alert : alerts()) {
            delete alert;
        }
        FlashingView view(nullptr, engine);
        view.setDevice(std::make_shared<VXUSBDevice>());
        view.flasher.name = QStringLiteral("test");
        view.flasher.steps = {writeStep([succeeds](firmware::FlashSession& session) {
            session.progress(60);
            return succeeds ? firmware::StepResult::done() : firmware::StepResult::failed(QStringLiteral("no reply"));
        })};
        view.downloadWithModel({});
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return dismissals > 0; }));
        settle();
        EXPECT_EQ(dismissals, 1);
        EXPECT_EQ(view.progressBar()->value(), 60);
        EXPECT_EQ(inhibitor->held(), 0);
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alertHeadline(alerts().first()),
                  text(succeeds ? VXUpgradeView::kSucceededKey : VXUpgradeView::kFailedKey));
        const QString reason = succeeds ? QString() : QStringLiteral("write (stream file): no reply");
        EXPECT_EQ(alertReason(alerts().first()), reason);
        EXPECT_EQ(view.failureReason(), reason);
    }
}

// A failed run's alert tells the kind of failure in the user's language, keeps the technical
// reason out of sight, and is a notice with one button.
TEST_F(UpgradeView, AFailureAlertSaysWhatKindOfFailureItWasInTheUsersLanguage)
{
    const auto engine = testEngine();
    struct Case {
        const char* name;
        firmware::Phase phase;
        std::function<firmware::StepResult()> result;
        const char* sentenceKey;
    };
    const auto failed = [](const char* context, firmware::FailureCause cause = firmware::FailureCause::Unstated) {
        return [context, cause] { return firmware::StepResult::failed(QString::fromLatin1(context), cause); };
    };
    using Cause = firmware::FailureCause;
    const Case cases[] = {
        {"no answer", firmware::Phase::Write, failed("no reply within 2000 ms"), "UpgradeFailedNoAnswer"},
        {"refused", firmware::Phase::Write, failed("packet 3 refused (status 0x05)"), "UpgradeFailedRejected"},
        {"another model", firmware::Phase::Check, failed("fw.bin: made for another model"),
         "UpgradeFailedImageMismatch"},
        {"removed", firmware::Phase::Write, failed("the device was removed"), "UpgradeFailedDeviceGone"},
        {"did not come back", firmware::Phase::Attach, failed("the device did not come back within 30000 ms"),
         "UpgradeFailedDeviceGone"},
        {"cancelled", firmware::Phase::Write, [] { return firmware::StepResult::cancelled(); },
         "UpgradeFailedCancelled"},
        // The cause a chip library or tool gave wins over the phase and over the words of its
        // message.
        {"a library's time-out", firmware::Phase::Write, failed("library result -1", Cause::NoAnswer),
         "UpgradeFailedNoAnswer"},
        {"a tool's removal", firmware::Phase::Write, failed("the tool ended with status 3", Cause::Removed),
         "UpgradeFailedDeviceGone"},
        {"a library's refusal", firmware::Phase::Attach, failed("result 4", Cause::Refused), "UpgradeFailedRejected"},
        {"a cause over the words", firmware::Phase::Write,
         failed("command 05: no reply within 500 ms; the port left", Cause::Removed), "UpgradeFailedDeviceGone"},
        // What the installation lacks is told as such, whatever phase it shows in; a failure nothing
        // explains is the plain failure, never a phase's guess.
        {"the installation lacks it", firmware::Phase::Check,
         failed("the burn tool is not configured", Cause::Unavailable), "UpgradeFailedNotAvailable"},
        {"nothing tells why", firmware::Phase::Write, failed("the tool ended with status 3", Cause::Untold), nullptr},
        {"a device that never told its identity", firmware::Phase::Check,
         failed("the device did not tell its UUID", Cause::NoAnswer), "UpgradeFailedNoAnswer"},
    };
    for (const unsigned language : {0u, 5u}) {
        VXLanguageManager::manager().setLanguageByType(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (language == 0 ? " (English)" : " (German)"));
            dismissals = 0;
            for (VXMirraAlertView* alert : alerts()) {
                delete alert;
            }
            FlashingView view(nullptr, engine);
            view.setDevice(std::make_shared<VXUSBDevice>());
            view.flasher.name = QStringLiteral("test");
            firmware::Step step = writeStep([&c](firmware::FlashSession&) { return c.result(); });
            step.phase = c.phase;
            view.flasher.steps = {step};
            view.downloadWithModel({});
            ASSERT_TRUE(testsupport::processEventsUntil([&] { return dismissals > 0; }));
            settle();
            ASSERT_EQ(alerts().size(), 1);
            VXMirraAlertView* alert = alerts().first();
            EXPECT_EQ(alertHeadline(alert), text(VXUpgradeView::kFailedKey));
            if (c.sentenceKey == nullptr) {
                EXPECT_TRUE(alertSentence(alert).isEmpty()) << "only that it failed";
            } else {
                EXPECT_EQ(alertSentence(alert), text(c.sentenceKey));
                EXPECT_NE(text(c.sentenceKey), QString::fromLatin1(c.sentenceKey)) << "the table has the sentence";
            }
            EXPECT_FALSE(alertTexts(alert).join(QLatin1Char(' ')).contains(view.failureReason()))
                << "the technical reason is not shown";
            EXPECT_EQ(alertReason(alert), view.failureReason());
            EXPECT_NE(alert->confirmBtn(), nullptr);
            EXPECT_EQ(alert->cancleBtn(), nullptr) << "a notice has one button";
            if (std::string_view(c.name) == "removed") {
                widgettest::saveScreenshot(widgettest::grabWithPopovers(&window),
                                           QStringLiteral("upgrade/failure-alert-%1")
                                               .arg(language == 0 ? QStringLiteral("en") : QStringLiteral("de")));
            }
        }
    }
    VXLanguageManager::manager().setLanguageByType(0);
}

// While a run goes, the bottom line says what it does now, under the view's own tips.
TEST_F(UpgradeView, TheBottomLineShowsTheRunsPhase)
{
    const auto engine = testEngine();
    FlashingView view(nullptr, engine);
    view.setDevice(std::make_shared<VXUSBDevice>());
    view.setBottomTips(QStringLiteral("Keep the device connected"));
    std::atomic_bool release{false};
    view.flasher.name = QStringLiteral("test");
    view.flasher.steps = {
        {.phase = firmware::Phase::Check,
         .name = QStringLiteral("file"),
         .run = {},
         .idleTimeoutMs = 0,
         .cancellable = false,
         .deviceMayLeave = false},
        writeStep([&release](firmware::FlashSession& session) {
            while (!release) {
                if (firmware::StepResult paused = session.pause(5); !paused.ok()) return paused;
            }
            return firmware::StepResult::done();
        }),
    };
    view.downloadWithModel({});
    ASSERT_TRUE(
        testsupport::processEventsUntil([&] { return view.phaseText() == QStringLiteral("Writing the firmware."); }));
    EXPECT_EQ(view.bottomTextField()->text(), QStringLiteral("Keep the device connected\nWriting the firmware."));
    EXPECT_EQ(view.bottomTips(), QStringLiteral("Keep the device connected"));
    release = true;
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return view.isFinished(); }));
    settle();
    EXPECT_EQ(dismissals, 1);
}

// A run that prepares a further image after writing the first (the Roomorb: its dongle, then its
// camera) never steps the line back to an earlier stage: it keeps saying that it writes until the
// device restarts. Every stage line ends with its full stop, as the tips above it do.
TEST_F(UpgradeView, TheStageLineNeverStepsBack)
{
    const auto engine = testEngine();
    FlashingView view(nullptr, engine);
    view.setDevice(std::make_shared<VXUSBDevice>());
    QStringList shown;
    std::atomic_int reached{0};
    std::atomic_int allowed{0};
    // Each step waits until the test has looked at the line it shows.
    const auto stage = [&](firmware::Phase phase, const char* name) {
        return firmware::Step{.phase = phase,
                              .name = QString::fromLatin1(name),
                              .run =
                                  [&](firmware::FlashSession& session) {
                                      const int mine = reached.fetch_add(1) + 1;
                                      while (allowed.load() < mine) {
                                          if (firmware::StepResult paused = session.pause(5); !paused.ok()) {
                                              return paused;
                                          }
                                      }
                                      return firmware::StepResult::done();
                                  },
                              .idleTimeoutMs = 0,
                              .cancellable = false,
                              .deviceMayLeave = false};
    };
    view.flasher.name = QStringLiteral("two images");
    view.flasher.steps = {stage(firmware::Phase::Prepare, "dongle begin"), stage(firmware::Phase::Write, "dongle"),
                          stage(firmware::Phase::Prepare, "camera begin"), stage(firmware::Phase::Write, "camera"),
                          stage(firmware::Phase::Attach, "restart")};
    view.downloadWithModel({});
    for (int step = 1; step <= 5; ++step) {
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return reached.load() == step; })) << step;
        settle();
        shown << view.phaseText();
        allowed = step;
    }
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return view.isFinished(); }));
    EXPECT_EQ(shown, (QStringList{text("UpgradePhasePrepare"), text("UpgradePhaseWrite"), text("UpgradePhaseWrite"),
                                  text("UpgradePhaseWrite"), text("UpgradePhaseAttach")}));
    for (const QString& line : shown) {
        EXPECT_TRUE(line.endsWith(QLatin1Char('.'))) << line.toStdString();
    }
    settle();
}

// A view may start its run from a background queue (where the controller calls downloadWithModel()
// for most types): the run still starts, and is heard, on the main thread.
TEST_F(UpgradeView, ARunStartedOffTheMainThreadStartsOnIt)
{
    const auto engine = testEngine();
    FlashingView view(nullptr, engine);
    view.setDevice(std::make_shared<VXUSBDevice>());
    view.flasher.name = QStringLiteral("test");
    view.flasher.steps = {writeStep([](firmware::FlashSession& session) {
        session.progress(30);
        return firmware::StepResult::done();
    })};
    std::thread([&view] { view.downloadWithModel({}); }).join();
    EXPECT_EQ(engine->activeRuns(), 0); // not started on that thread
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return dismissals > 0; }));
    settle();
    EXPECT_EQ(view.progress(), 30);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alertHeadline(alerts().first()), text(VXUpgradeView::kSucceededKey));
}

// A view of two runs chains them in the first one's end and ends itself after the second, with the
// version the second read back.
TEST_F(UpgradeView, AViewMayChainRunsAndEndWithTheLastResult)
{
    class TwoRunView : public VXUpgradeView {
    public:
        using VXUpgradeView::VXUpgradeView;
        void downloadWithModel(const std::shared_ptr<VXUpgradeModel>&) override
        {
            startUpgrade(part(QStringLiteral("dongle"), {}), [this](const firmware::UpdateResult& first) {
                if (!first.succeeded()) {
                    endWith(first);
                    return;
                }
                startUpgrade(part(QStringLiteral("camera"), QStringLiteral("1.2.3")),
                             [this](const firmware::UpdateResult& second) {
                                 version = second.version;
                                 endWith(second);
                             });
            });
        }
        static firmware::Flasher part(const QString& name, const QString& reads)
        {
            firmware::Flasher flasher;
            flasher.name = name;
            flasher.steps = {{.phase = firmware::Phase::Reload,
                              .name = QStringLiteral("version"),
                              .run =
                                  [reads](firmware::FlashSession& session) {
                                      if (!reads.isEmpty()) session.reportVersion(reads);
                                      return firmware::StepResult::done();
                                  },
                              .idleTimeoutMs = 0,
                              .cancellable = false,
                              .deviceMayLeave = false}};
            return flasher;
        }
        QString version;
    };
    const auto engine = testEngine();
    TwoRunView view(nullptr, engine);
    view.setDevice(std::make_shared<VXUSBDevice>());
    view.downloadWithModel({});
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return dismissals > 0; }));
    settle();
    EXPECT_EQ(view.version, QStringLiteral("1.2.3"));
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(inhibitor->held(), 0);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alertHeadline(alerts().first()), text(VXUpgradeView::kSucceededKey));
}

// A window whose upgrade is two engine runs (main firmware, then a second part) stays awake in
// between: the end of the first run gives back only the engine's own hold.
TEST_F(UpgradeView, KeepAwakeOutlastsAnEngineRunInsideTheWindow)
{
    const auto engine = testEngine();
    const auto device = std::make_shared<VXUSBDevice>();
    firmware::Flasher flasher;
    flasher.name = QStringLiteral("first part");
    flasher.steps = {writeStep([](firmware::FlashSession&) { return firmware::StepResult::done(); })};
    {
        VXUpgradeView view(nullptr, engine);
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
