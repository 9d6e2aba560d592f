// The control button page against the simulated knob: the burst, the replies in the controls,
// the user's choices on the wire, the mute and unmute keys on the microphones, the factory reset
// and the firmware check.
#include "ControlPageFixture.h"
#include "ControlSelectorsHelpers.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/audio/VXMuteWatch.h"
#include "foundation/log/VXLogger.h"
#include "pages/VXDeviceDetailController.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/VXInputMuteWatch.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/control/ControlButtonPages.h"
#include "pages/control/VXUSBControlPopBtnView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"
#include "support/EventLoop.h"
#include "support/StderrCapture.h"
#include "widgets/Screenshot.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/progress/VXProgressHUD.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace controltest {
namespace {

struct Shown {
    std::int64_t mode;
    std::int64_t spin, press, spinAndPress;
    bool enabled;
    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown shownOn(const VXUSBControlDetailView& page)
{
    const VXUSBControlPopBtnView* selectors = page.modeBtnView();
    return {page.personalPopUpButton()->itemIndex(), selectors->spinPopUpButton()->itemIndex(),
            selectors->pressPopUpButton()->itemIndex(), selectors->spinPressPopUpButton()->itemIndex(),
            selectors->spinPopUpButton()->isEnabled() && selectors->pressPopUpButton()->isEnabled() &&
                selectors->spinPressPopUpButton()->isEnabled()};
}

QByteArray buttonSetting(int mode, int spin, int press, int sap)
{
    return report::report7Set(9, 1, bytes({mode, spin, press, sap}));
}

QByteArray keyEvent(int code)
{
    return report::report7Set(9, 3, bytes({0, 0, code, 1}));
}

TEST_F(ControlPage, TheBurstGoesOutBackToBackAndFillsTheControls)
{
    knob->setButtonSetting(2, 1, 4, 0);
    knob->clearWrites();
    VXUSBControlDetailView* page = openPage(record);
    const auto writes = knob->writes();
    ASSERT_GE(writes.size(), 7u);
    EXPECT_EQ(written(0, 8),
              (std::vector<QByteArray>{head({7, 9, 9, 0, 0, 1, 1, 1}, 8), head({7, 2, 12, 0, 0, 1, 1, 1}, 8),
                                       head({7, 9, 6}, 8), head({7, 2, 9}, 8), head({7, 9, 4}, 8), head({7, 9, 10}, 8),
                                       head({7, 9, 1}, 8)}));
    for (const auto& write : writes) EXPECT_EQ(write.timeMs, writes.front().timeMs) << "no pauses";
    EXPECT_EQ(page->versionValueField()->text(), VXLocalized("SoftwareVersion") + QStringLiteral(":1.2.a"));
    EXPECT_EQ(record->version(), QStringLiteral("1.2.a"));
    EXPECT_TRUE(page->lightButton()->selected());
    EXPECT_TRUE(page->checkButton()->isEnabled());
    EXPECT_EQ(shownOn(*page), (Shown{2, 1, 2, 0, true}));
    EXPECT_EQ(std::dynamic_pointer_cast<VXUSBControllerDevice>(record)->mode(), 2);
    // Nothing the replies set was written back, and the page sent no mute sync of its own.
    EXPECT_EQ(writes.size(), 7u);
}

TEST_F(ControlPage, ButtonSettingRepliesSetTheControlsOrLeaveThemForUnknownValues)
{
    VXUSBControlDetailView* page = openPage(record);
    const std::size_t before = knob->writes().size();
    struct Case {
        std::array<int, 4> reply;
        std::optional<Shown> expected; // nullopt: as before the reply
    };
    const Case cases[] = {
        {{0, 1, 4, 0}, Shown{0, 0, 1, 1, false}},
        {{1, 1, 2, 0}, Shown{1, 0, 2, 1, false}},
        {{2, 1, 4, 0}, Shown{2, 1, 2, 0, true}},
        {{2, 0, 2, 1}, Shown{2, 0, 0, 1, true}},
        {{3, 0, 2, 0}, std::nullopt},             // a mode beyond the list
        {{2, 2, 2, 0}, std::nullopt},             // turn code beyond the list
        {{2, 0, 5, 0}, std::nullopt},             // press code beyond the list
        {{2, 0, 1, 0}, std::nullopt},             // press code below the list
        {{2, 0, 2, 2}, std::nullopt},             // turn-and-press code beyond the list
        {{1, 9, 9, 9}, Shown{1, 0, 2, 1, false}}, // the music mode ignores the codes
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.reply));
        const Shown previous = shownOn(*page);
        reply(buttonSetting(test.reply[0], test.reply[1], test.reply[2], test.reply[3]));
        EXPECT_EQ(shownOn(*page), test.expected.value_or(previous));
        EXPECT_EQ(std::dynamic_pointer_cast<VXUSBControllerDevice>(record)->mode(), test.reply[0]);
    }
    EXPECT_EQ(knob->writes().size(), before) << "a control set from a reply sends nothing";
}

TEST_F(ControlPage, OneSyncPerReplyFromTheMuteWatchAlone)
{
    auto muteWatch = std::make_shared<VXMuteWatch>(devices::hidQueue());
    VXInputMuteWatch inputWatch(muteWatch);
    inputWatch.publishDevices({record});
    openPage(record);
    // The burst's reply already brought one.
    ASSERT_EQ(knob->syncs().size(), 1u);
    for (int mode : {0, 1, 2}) {
        reply(buttonSetting(mode, 0, mode == 1 ? 4 : 3, 0));
    }
    // Microphones at 0.3 and 0.8: not all muted.
    EXPECT_EQ(knob->syncs(), (std::vector<QByteArray>{bytes({0, 48}), bytes({0, 48}), bytes({1, 48}), bytes({2, 48})}));
}

TEST_F(ControlPage, ChoicesOfTheUserGoOutAsTheWholeSetting)
{
    VXUSBControlDetailView* page = openPage(record);
    struct Case {
        const char* what;
        std::function<void()> act;
        QByteArray expected;
    };
    const Case cases[] = {
        {"music", [&] { pick(page->personalPopUpButton(), 1); }, head({7, 9, 2, 0, 0, 3, 3, 1, 0, 4, 1})},
        {"conference", [&] { pick(page->personalPopUpButton(), 0); }, head({7, 9, 2, 0, 0, 3, 3, 0, 0, 3, 1})},
        {"custom", [&] { pick(page->personalPopUpButton(), 2); }, head({7, 9, 2, 0, 0, 3, 3, 2, 0, 2, 0})},
        {"play/pause", [&] { pick(page->modeBtnView()->pressPopUpButton(), 2); },
         head({7, 9, 2, 0, 0, 3, 3, 2, 0, 4, 0})},
        {"previous/next", [&] { pick(page->modeBtnView()->spinPopUpButton(), 1); },
         head({7, 9, 2, 0, 0, 3, 3, 2, 1, 4, 0})},
        {"the same turn-and-press again", [&] { pick(page->modeBtnView()->spinPressPopUpButton(), 0); },
         head({7, 9, 2, 0, 0, 3, 3, 2, 1, 4, 0})},
        {"light off", [&] { QTest::mouseClick(page->lightButton(), Qt::LeftButton); },
         head({7, 2, 13, 0, 0, 2, 2, 1, 0})},
        {"button functions on", [&] { QTest::mouseClick(page->keyFunctionButton(), Qt::LeftButton); },
         head({7, 9, 7, 0, 0, 1, 1, 1})},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::size_t before = knob->writes().size();
        test.act();
        settle();
        EXPECT_EQ(written(before), (std::vector<QByteArray>{test.expected}));
    }
    EXPECT_TRUE(shownOn(*page).enabled);
    EXPECT_FALSE(page->lightButton()->selected());
    EXPECT_TRUE(page->keyFunctionButton()->selected());
}

// The volume sequences run on their own queue, against the virtual clock.
struct KeyOperations : ControlPage {
    using Mics = std::vector<std::pair<float, bool>>;

    // The volume of each microphone and whether it is muted.
    Mics microphones()
    {
        Mics out;
        for (std::uint32_t index : {1u, 2u}) {
            const auto source = audio->source(index);
            out.emplace_back(source.channelVolumes.at(0), source.muted);
        }
        return out;
    }
    // Lets the volume queue run until the microphones are as expected and it waits between two
    // steps on the virtual clock.
    void runUntilPaused(const Mics& expected)
    {
        EXPECT_TRUE(testsupport::processEventsUntil([&] {
            return microphones() == expected && check.world.clock->sleepingThreads() == 1;
        })) << "microphones "
            << testing::PrintToString(microphones());
    }
    // Lets the last step run: the queue has nothing else to wait for.
    void finish()
    {
        check.world.advanceMs(VXUSBControlDetailView::kVolumeStepPauseMs);
        VXUSBControlDetailView::volumeQueue()->sync([] {});
    }
};

TEST_F(KeyOperations, MuteAndUnmuteRunTheirTwoStepsTenMillisecondsApart)
{
    openPage(record);
    struct Case {
        int code;
        Mics afterFirstStep;
        Mics afterSecondStep;
    };
    const Case cases[] = {
        {47, {{0.5f, false}, {0.5f, false}}, {{0.0f, true}, {0.0f, true}}},
        {48, {{0.0f, true}, {0.0f, true}}, {{0.5f, false}, {0.5f, false}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.code);
        const std::int64_t start = check.world.clock->nowMs();
        const std::size_t before = audio->writes().size();
        reply(keyEvent(test.code));
        runUntilPaused(test.afterFirstStep);
        finish();
        EXPECT_EQ(microphones(), test.afterSecondStep);
        const auto writes = audio->writes();
        ASSERT_GT(writes.size(), before);
        EXPECT_EQ(writes[before].timeMs, start);
        EXPECT_EQ(writes.back().timeMs - start, VXUSBControlDetailView::kVolumeStepPauseMs);
    }
    // Any other code leaves the microphones alone.
    const std::size_t writes = audio->writes().size();
    reply(keyEvent(49));
    VXUSBControlDetailView::volumeQueue()->sync([] {});
    EXPECT_EQ(audio->writes().size(), writes);
}

TEST_F(KeyOperations, AMuteThenAnUnmuteWithinTenMillisecondsEndsUnmuted)
{
    openPage(record);
    reply(keyEvent(47));
    reply(keyEvent(48));
    runUntilPaused({{0.5f, false}, {0.5f, false}});
    check.world.advanceMs(VXUSBControlDetailView::kVolumeStepPauseMs);
    // The mute has ended and the unmute begun (its first step is the same silence).
    runUntilPaused({{0.0f, true}, {0.0f, true}});
    finish();
    EXPECT_EQ(microphones(), (Mics{{0.5f, false}, {0.5f, false}}));
    // In order: up, down (the mute); down, up (the unmute).
    std::vector<float> volumes;
    for (const auto& write : audio->writes()) {
        if (!write.isMute && write.index == 1 && (volumes.empty() || volumes.back() != write.volumes.at(0))) {
            volumes.push_back(write.volumes.at(0));
        }
    }
    EXPECT_EQ(volumes, (std::vector<float>{0.5f, 0.0f, 0.5f}));
}

// Key reports are carried out once per knob, by the newest page with an open conversation.
TEST_F(KeyOperations, TheNewestPageHandlesKeysAndTheCachedOneTakesOver)
{
    VXDevicePageRegistry registry;
    VXUpgradeViewRegistry views;
    controlbutton::registerPages(registry, views);
    auto second = plugKnob(0x01300000);
    check.world.settle();
    const VXUSBDevicePtr otherRecord = check.world.recordFor(*second);
    ASSERT_NE(otherRecord, nullptr);

    VXDeviceDetailController host{registry};
    const auto mutedWrites = [&] {
        int count = 0;
        for (const auto& write : audio->writes()) count += write.isMute && write.muted ? 1 : 0;
        return count;
    };
    // Here only the number of sequences counts: the pauses pass by themselves.
    check.world.clock->setAutoAdvance(true);
    const auto pressMute = [&] {
        const int before = mutedWrites();
        reply(keyEvent(47));
        VXUSBControlDetailView::volumeQueue()->sync([] {});
        return (mutedWrites() - before) / 2; // two microphones muted per sequence
    };

    host.setDevice(record); // the first page of the knob: kept by the host
    settle();
    EXPECT_EQ(pressMute(), 1);
    host.setDevice(record); // a newer page of the same knob
    settle();
    ASSERT_EQ(host.controlViews().size(), 1u);
    EXPECT_NE(host.detailView(), host.controlViews().front());
    EXPECT_EQ(pressMute(), 1) << "one sequence, not one per page";
    host.setDevice(otherRecord); // the newer page goes; the cached one takes over
    settle();
    EXPECT_EQ(pressMute(), 1);
    // Both pages still show what the knob reports.
    reply(buttonSetting(1, 0, 4, 1));
    EXPECT_EQ(shownOn(*static_cast<VXUSBControlDetailView*>(host.controlViews().front())), (Shown{1, 0, 2, 1, false}));
}

// An audio system whose server cannot be reached.
class NoAudioServer : public platform::AudioSystem {
public:
    std::optional<platform::AudioServerInfo> serverInfo(platform::AudioStatus* status) override
    {
        return unreachable<platform::AudioServerInfo>(status);
    }
    std::optional<std::vector<platform::AudioDeviceInfo>> devices(platform::AudioDeviceKind,
                                                                  platform::AudioStatus* status) override
    {
        return unreachable<std::vector<platform::AudioDeviceInfo>>(status);
    }
    std::optional<platform::AudioDeviceInfo> device(platform::AudioDeviceKind, std::uint32_t,
                                                    platform::AudioStatus* status) override
    {
        return unreachable<platform::AudioDeviceInfo>(status);
    }
    platform::AudioStatus setVolumes(platform::AudioDeviceKind, std::uint32_t, const std::vector<float>&) override
    {
        return platform::AudioStatus::Unreachable;
    }
    platform::AudioStatus setMute(platform::AudioDeviceKind, std::uint32_t, bool) override
    {
        return platform::AudioStatus::Unreachable;
    }
    ListenerId addListener(Listener) override { return 1; }
    void removeListener(ListenerId) override {}

private:
    template <class T>
    static std::optional<T> unreachable(platform::AudioStatus* status)
    {
        if (status != nullptr) *status = platform::AudioStatus::Unreachable;
        return std::nullopt;
    }
};

TEST_F(ControlPage, WithoutAnAudioServerAKeyOnlyLogs)
{
    // A logger made by an earlier test would write into that test's home folder, gone by now.
    VXLogger::resetSharedLoggerForTesting();
    platform::AudioSystem::setInstance(std::make_shared<NoAudioServer>());
    VXUSBControlDetailView* page = openPage(record);
    testsupport::StderrCapture capture;
    reply(keyEvent(48));
    check.world.clock->setAutoAdvance(true);
    VXUSBControlDetailView::volumeQueue()->sync([] {});
    // Said in the log (once as a warning per outage of the audio server, the repeats at debug level).
    VXLogger::sharedLogger()->flush();
    QFile log(VXLogger::sharedLogger()->currentLogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("no input volume set"));
    EXPECT_EQ(capture.text().find("[ERROR]"), std::string::npos) << capture.text();
    // The page goes on: a later reply still reaches it.
    reply(buttonSetting(1, 0, 4, 1));
    EXPECT_EQ(shownOn(*page), (Shown{1, 0, 2, 1, false}));
}

TEST_F(ControlPage, FactoryResetWaitsForTheAcknowledgementWith32)
{
    VXUSBControlDetailView* page = openPage(record);
    auto pressAlertButton = [&](int index) {
        const auto alerts = check.alerts();
        ASSERT_EQ(alerts.size(), 1);
        alerts.front()->buttonPressed(alerts.front()->buttons().at(static_cast<std::size_t>(index)));
        settle();
    };
    // Cancel sends nothing.
    page->reset();
    settle();
    std::size_t before = knob->writes().size();
    pressAlertButton(0);
    EXPECT_EQ(knob->writes().size(), before);
    EXPECT_EQ(VXProgressHUD::HUDForView(page), nullptr);

    // OK: the reset, the overlay, and an acknowledgement that is not 32 leaves it up.
    restoreStatus = 0x21;
    page->reset();
    settle();
    pressAlertButton(1);
    EXPECT_EQ(written(before), (std::vector<QByteArray>{head({7, 2, 20})}));
    EXPECT_NE(VXProgressHUD::HUDForView(page), nullptr);
    EXPECT_TRUE(check.alerts().isEmpty());

    // 32: the overlay goes, the alert offers to read the settings again.
    reply(report::report7Set(2, 20, bytes({32})));
    check.world.advanceMs(VXProgressHUD::kFadeOutMs);
    EXPECT_EQ(VXProgressHUD::HUDForView(page), nullptr);
    ASSERT_EQ(check.alerts().size(), 1);
    EXPECT_EQ(check.alerts().front()->content(), VXLocalized("RestoredFactorySettingsFinished"));
    before = knob->writes().size();
    pressAlertButton(0);
    EXPECT_EQ(knob->writes().size(), before + 7) << "the burst again";
}

// The firmware check: every version reply checks silently; the click asks again.
TEST_F(ControlPage, FirmwareDecisions)
{
    struct Case {
        const char* what;
        QByteArray versionBytes;
        QString manifestVersion;
        bool unlimited;
        bool redPoint;
    };
    const Case cases[] = {
        {"a newer version", bytes({1, 2, 10}), QStringLiteral("1.3.0"), false, true},
        {"letters count by their code", bytes({1, 2, 10}), QStringLiteral("1.2.9"), false, false},
        {"equal versions", bytes({1, 2, 10}), QStringLiteral("1.2.a"), false, false},
        {"equal versions with the unlimited switch", bytes({1, 2, 10}), QStringLiteral("1.2.a"), true, true},
        {"an older manifest", bytes({2, 0, 0}), QStringLiteral("1.9.9"), false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        version = test.versionBytes;
        check.setUnlimited(test.unlimited);
        check.serve(kManifest, checktest::FirmwareCheckFixture::manifest(test.manifestVersion));
        const int requests = check.requestsFor(kManifest);
        VXUSBControlDetailView* page = openPage(record);
        ASSERT_TRUE(check.waitFor([&] { return check.requestsFor(kManifest) == requests + 1; }));
        ASSERT_TRUE(check.waitFor([&] {
            return page->firmwareCheck()->upgradeInfo() != nullptr &&
                   page->firmwareCheck()->upgradeInfo()->kernel_version == test.manifestVersion;
        }));
        EXPECT_EQ(page->checkButton()->isShowRedPoint(), test.redPoint);
        EXPECT_EQ(VXProgressHUD::HUDForView(page), nullptr) << "the silent check shows no overlay";

        // The click asks again: the confirmation, or the newest-version notice.
        page->firmwareUpgrade();
        ASSERT_TRUE(check.waitFor([&] { return check.popUp() != nullptr || !check.alerts().isEmpty(); }));
        if (test.redPoint) {
            ASSERT_NE(check.popUp(), nullptr);
            QTest::mouseClick(check.popUp()->confirmButton(), Qt::LeftButton);
            ASSERT_TRUE(check.waitFor([&] { return !upgrades.empty(); }));
            EXPECT_EQ(upgrades.back().first, record);
            ASSERT_NE(upgrades.back().second, nullptr);
            EXPECT_EQ(upgrades.back().second->kernel_version, test.manifestVersion);
            upgrades.clear();
        } else {
            ASSERT_EQ(check.alerts().size(), 1);
            EXPECT_EQ(check.alerts().front()->content(), VXLocalized("LatestVersion"));
            check.alerts().front()->buttonPressed(check.alerts().front()->buttons().at(0));
        }
        check.settle();
        delete page;
        pages.clear();
    }
}

TEST_F(ControlPage, AFailedClickShowsTheNetworkToast)
{
    VXUSBControlDetailView* page = openPage(record); // nothing served: every request fails
    ASSERT_TRUE(check.waitFor([&] { return check.requestsFor(kManifest) == 1; }));
    page->firmwareUpgrade();
    EXPECT_NE(VXProgressHUD::HUDForView(page), nullptr) << "the click's check shows the overlay";
    ASSERT_TRUE(check.waitFor([&] { return !check.toasts().isEmpty(); }));
    EXPECT_EQ(check.toasts().front()->textField()->text(), VXLocalized("NetworkAbnormalTips"));
    check.world.advanceMs(VXProgressHUD::kFadeOutMs);
    EXPECT_EQ(VXProgressHUD::HUDForView(page), nullptr);
    EXPECT_FALSE(page->checkButton()->isShowRedPoint());
}

TEST_F(ControlPage, Screenshots)
{
    for (const auto& [language, name] : {std::pair{kEnglish, "en"}, std::pair{kGerman, "de"}}) {
        VXLanguageManager::manager().setLanguageByType(language);
        VXUSBControlDetailView* page = openPage(record);
        for (const std::array<int, 4>& setting :
             {std::array<int, 4>{0, 0, 3, 1}, std::array<int, 4>{1, 0, 4, 1}, std::array<int, 4>{2, 1, 2, 0}}) {
            reply(buttonSetting(setting[0], setting[1], setting[2], setting[3]));
            QApplication::processEvents();
            widgettest::saveScreenshot(check.window.grab().toImage(),
                                       QStringLiteral("control/page-mode-%1-%2").arg(setting[0]).arg(name));
        }
        VXProgressHUD::showHUDAddedTo(page, false);
        QApplication::processEvents();
        widgettest::saveScreenshot(check.window.grab().toImage(), QStringLiteral("control/page-reset-%1").arg(name));
        VXProgressHUD::hideHUDForView(page, false);
        delete page;
        pages.clear();
    }
    VXLanguageManager::manager().setLanguageByType(kEnglish);
}

} // namespace
} // namespace controltest

// The knob's keys against a private audio server: every microphone muted, then unmuted.
#include "foundation/audio/VXAudioMixer.h"
#include "platform/audio/PulseAudioSystem.h"
#include "support/pulse/PulseDaemon.h"

namespace controltest {
namespace {

TEST_F(ControlPage, KeysMuteAndUnmuteTheMicrophonesOfTheAudioServer)
{
    if (!testsupport::PulseDaemon::available()) {
        GTEST_SKIP() << "pulseaudio is not installed (scripts/bootstrap installs it)";
    }
    testsupport::PulseDaemon daemon({{QStringLiteral("mic"), 2}, {QStringLiteral("headset-mic"), 1}});
    QString error;
    ASSERT_TRUE(daemon.start(&error)) << error.toStdString();
    platform::PulseAudioSystem::Options options;
    options.server = daemon.serverAddress();
    options.replyTimeoutMs = 5000;
    platform::AudioSystem::setInstance(std::make_shared<platform::PulseAudioSystem>(options));
    VXAudioMixer::setAllInputDeviceVolume(0.7f);
    ASSERT_FALSE(VXAudioMixer::getAllInputDeviceIsMute());

    openPage(record);
    check.world.clock->setAutoAdvance(true); // the 10 ms between the steps pass by themselves
    reply(keyEvent(47));
    VXUSBControlDetailView::volumeQueue()->sync([] {});
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());
    reply(keyEvent(48));
    VXUSBControlDetailView::volumeQueue()->sync([] {});
    EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute());
    platform::AudioSystem::setInstance(nullptr);
}

} // namespace
} // namespace controltest
