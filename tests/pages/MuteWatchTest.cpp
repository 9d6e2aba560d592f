// The input-mute watch: the sync report reaches every control button, once per handled change,
// from changes that arrive on foreign threads; the status item hears each round after the buttons.
#include "DeviceTabFixture.h"

#include "devices/control/VXUSBControllerDevice.h"
#include "pages/VXInputMuteWatch.h"
#include "platform/core/DispatchQueue.h"
#include "support/EventLoop.h"

#include <atomic>
#include <thread>

namespace devicetab {
namespace {

struct MuteWatch : DeviceTabFixture {
    MuteWatch() { world.clock->setAutoAdvance(true); }
    // Lets every queued round run and hand its state to the main thread.
    void drain()
    {
        queue->sync([] {});
        testsupport::processPendingEvents();
    }
    // Plugs `button` and starts a watch over the audio system in force, with a listener of its own
    // (the status item's steps recorded), as the application makes them.
    std::unique_ptr<VXInputMuteWatch> watchTheAudioSystem(sim::SimDevice& button)
    {
        button.plug();
        VXDeviceManager& manager = world.startManager();
        world.settle();
        listener = std::make_shared<VXMuteWatch>(queue); // reads the audio server
        statusItem = listener->addObserver([this](bool allMuted) { statusSteps.push_back(allMuted); });
        auto watch = std::make_unique<VXInputMuteWatch>(listener);
        watch->publishDevices(manager.devices());
        EXPECT_TRUE(watch->start());
        return watch;
    }
    std::vector<QByteArray> syncReports(const sim::SimDevice& device) const
    {
        std::vector<QByteArray> reports;
        for (const auto& write : device.writes()) {
            reports.push_back(write.bytes);
        }
        return reports;
    }

    std::shared_ptr<platform::DispatchQueue> queue = platform::DispatchQueue::createSerial(QStringLiteral("hid_queue"));
    std::atomic_bool muted{false};
    // The application's listener, reading `muted`; the status item's steps as it hears them.
    std::shared_ptr<VXMuteWatch> listener = std::make_shared<VXMuteWatch>(queue, [this] { return muted.load(); });
    std::vector<bool> statusSteps;
    VXMuteWatch::Subscription statusItem =
        listener->addObserver([this](bool allMuted) { statusSteps.push_back(allMuted); });
};

// A button that has not reported its mode yet holds -1, sent as its low byte.
constexpr std::uint8_t kUnknownMode = 0xFF;

// The 32-byte output report that tells a button the state: [7, 9, 8, 0, 0, 2, 2, mode, code, 0…].
QByteArray syncReport(std::uint8_t mode, std::uint8_t code)
{
    QByteArray report(32, '\0');
    const char header[] = {7, 9, 8, 0, 0, 2, 2};
    for (int i = 0; i < 7; ++i) {
        report[i] = header[i];
    }
    report[7] = static_cast<char>(mode);
    report[8] = static_cast<char>(code);
    return report;
}

TEST(MuteSync, OnlyOpenControlButtonsAreWritten)
{
    EXPECT_EQ(VXInputMuteWatch::writeToSync(nullptr, 47), -1);
    EXPECT_EQ(VXInputMuteWatch::writeToSync(std::make_shared<VXUSBDevice>(), 47), -1);
    EXPECT_EQ(VXInputMuteWatch::writeToSync(std::make_shared<VXUSBControllerDevice>(), 47), -1); // never opened
}

TEST_F(MuteWatch, MutedAndUnmutedReachEveryButtonAndTheStatusItem)
{
    sim::SimDevice& buttonA = make(kControlButton, 0x01100000);
    sim::SimDevice& buttonB = make(kControlButton, 0x01200000);
    sim::SimDevice& speakerphone = make(kSpeakerphone, 0x01300000);
    buttonA.plug();
    buttonB.plug();
    speakerphone.plug();
    VXDeviceManager& manager = world.startManager();
    world.settle();
    ASSERT_EQ(manager.devices().size(), 3);
    // Each button's page keeps its mode on the record; the sync carries it.
    std::dynamic_pointer_cast<VXUSBControllerDevice>(record(buttonA))->setMode(1);
    std::dynamic_pointer_cast<VXUSBControllerDevice>(record(buttonB))->setMode(2);

    VXInputMuteWatch watch(listener);
    watch.publishDevices(manager.devices());
    muted = true;
    listener->handleChange();
    drain();
    ASSERT_EQ(syncReports(buttonA).size(), 1u);
    ASSERT_EQ(syncReports(buttonB).size(), 1u);
    EXPECT_EQ(syncReports(buttonA)[0], syncReport(1, 47));
    EXPECT_EQ(syncReports(buttonB)[0], syncReport(2, 47));
    EXPECT_TRUE(speakerphone.writes().empty());
    EXPECT_EQ(statusSteps, std::vector<bool>{true});

    muted = false;
    listener->handleChange();
    drain();
    ASSERT_EQ(syncReports(buttonA).size(), 2u);
    EXPECT_EQ(syncReports(buttonA)[1], syncReport(1, 48));
    EXPECT_EQ(statusSteps, (std::vector<bool>{true, false}));
    // The pause before the writes runs on the platform clock.
    EXPECT_GE(world.clock->sleptMs(), 2 * VXInputMuteWatch::kSyncPauseMs);
}

TEST_F(MuteWatch, BurstsFromForeignThreadsWriteOneReportPerButtonPerRound)
{
    sim::SimDevice& buttonA = make(kControlButton, 0x01100000);
    sim::SimDevice& buttonB = make(kControlButton, 0x01200000);
    buttonA.plug();
    buttonB.plug();
    VXDeviceManager& manager = world.startManager();
    world.settle();
    VXInputMuteWatch watch(listener);
    watch.publishDevices(manager.devices());

    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&, thread] {
            for (int change = 0; change < 50; ++change) {
                muted = (change + thread) % 2 == 0;
                listener->handleChange();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    muted = true;
    listener->handleChange();
    drain();

    const auto reportsA = syncReports(buttonA);
    const auto reportsB = syncReports(buttonB);
    ASSERT_FALSE(reportsA.empty());
    EXPECT_EQ(reportsA.size(), reportsB.size());
    EXPECT_EQ(reportsA.size(), statusSteps.size());
    EXPECT_LE(reportsA.size(), 201u);
    for (const QByteArray& report : reportsA) {
        EXPECT_TRUE(report == syncReport(kUnknownMode, 47) || report == syncReport(kUnknownMode, 48));
    }
    EXPECT_EQ(reportsA.back(), syncReport(kUnknownMode, 47)) << "the last round reads the final state";
    EXPECT_EQ(reportsB.back(), syncReport(kUnknownMode, 47));
    EXPECT_TRUE(statusSteps.back());
}

// A button that reports its knob settings has its mode kept and is told the state with it at
// once; the other button hears nothing of it.
TEST_F(MuteWatch, AButtonsReportedModeIsKeptAndSentBackWithTheState)
{
    sim::SimDevice& buttonA = make(kControlButton, 0x01100000);
    sim::SimDevice& buttonB = make(kControlButton, 0x01200000);
    buttonA.plug();
    buttonB.plug();
    VXDeviceManager& manager = world.startManager();
    world.settle();
    VXInputMuteWatch watch(listener);
    watch.publishDevices(manager.devices());
    muted = true;

    QByteArray knob(32, '\0');
    const char answer[] = {7, 9, 1, 0, 0, 4, 4, 2, 1, 3, 4};
    for (int i = 0; i < 11; ++i) knob[i] = answer[i];
    ASSERT_TRUE(buttonA.hid(0)->injectInputReport(knob));
    testsupport::processPendingEvents();
    drain();
    EXPECT_EQ(std::dynamic_pointer_cast<VXUSBControllerDevice>(record(buttonA))->mode(), 2);
    EXPECT_EQ(syncReports(buttonA), std::vector<QByteArray>{syncReport(2, 47)});
    EXPECT_TRUE(syncReports(buttonB).empty());
    EXPECT_TRUE(statusSteps.empty()) << "only a change of the microphones moves the status item";

    // The next change carries the kept mode to that button.
    muted = false;
    listener->handleChange();
    drain();
    EXPECT_EQ(syncReports(buttonA).back(), syncReport(2, 48));
    EXPECT_EQ(syncReports(buttonB).back(), syncReport(kUnknownMode, 48));
}

TEST_F(MuteWatch, AButtonUnpluggedBeforeTheRoundIsSkippedWithoutHarm)
{
    sim::SimDevice& button = make(kControlButton, 0x01100000);
    button.plug();
    VXDeviceManager& manager = world.startManager();
    world.settle();
    VXInputMuteWatch watch(listener);
    watch.publishDevices(manager.devices());
    button.unplug();
    world.settle();
    muted = true;
    listener->handleChange();
    drain();
    EXPECT_TRUE(button.writes().empty());
    EXPECT_EQ(statusSteps, std::vector<bool>{true});
    // With no control button only the status item follows.
    watch.publishDevices(manager.devices());
    listener->handleChange();
    drain();
    EXPECT_EQ(statusSteps.size(), 2u);
}

} // namespace
} // namespace devicetab

// The whole path against a private audio server: muting every microphone through the mixer is
// heard by the watch and reaches the control button as its sync report.
#include "foundation/audio/VXAudioMixer.h"
#include "platform/audio/PulseAudioSystem.h"
#include "support/FakeAudioSystem.h"
#include "support/pulse/PulseDaemon.h"

namespace devicetab {
namespace {

TEST_F(MuteWatch, MicrophonesMutedThroughTheAudioServerReachTheButton)
{
    if (!testsupport::PulseDaemon::available()) {
        GTEST_SKIP() << "pulseaudio is not installed (scripts/bootstrap installs it)";
    }
    testsupport::PulseDaemon daemon({{QStringLiteral("mic"), 2}});
    QString error;
    ASSERT_TRUE(daemon.start(&error)) << error.toStdString();
    platform::PulseAudioSystem::Options options;
    options.server = daemon.serverAddress();
    options.replyTimeoutMs = 5000;
    options.reconnectIntervalMs = 50;
    platform::AudioSystem::setInstance(std::make_shared<platform::PulseAudioSystem>(options));
    VXAudioMixer::setAllInputDeviceVolume(0.5f);

    sim::SimDevice& button = make(kControlButton, 0x01100000);
    {
        const std::unique_ptr<VXInputMuteWatch> watch = watchTheAudioSystem(button);
        const auto heard = [&](std::uint8_t code) {
            const auto reports = syncReports(button);
            return !reports.empty() && reports.back() == syncReport(kUnknownMode, code);
        };
        // The listener's subscription starts in the background: repeat the change until it is heard.
        ASSERT_TRUE(testsupport::processEventsUntil([&] {
            VXAudioMixer::setAllInputDeviceVolume(0.0f);
            return heard(VXInputMuteWatch::kButtonCodeMuted);
        }));
        ASSERT_TRUE(testsupport::processEventsUntil([&] {
            VXAudioMixer::setAllInputDeviceVolume(0.4f);
            return heard(VXInputMuteWatch::kButtonCodeUnmuted);
        }));
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return !statusSteps.empty() && !statusSteps.back(); }));

        // The desktop's mute key, through another client of the server: the source is muted and
        // keeps its volume of 0.4. The button's light says muted, and live again after the unmute.
        platform::PulseAudioSystem desktop(options);
        const auto sources = desktop.devices(platform::AudioDeviceKind::Source);
        ASSERT_TRUE(sources.has_value());
        const auto mic = std::find_if(sources->begin(), sources->end(),
                                      [](const platform::AudioDeviceInfo& device) { return device.name == "mic"; });
        ASSERT_NE(mic, sources->end());
        ASSERT_EQ(desktop.setMute(platform::AudioDeviceKind::Source, mic->index, true), platform::AudioStatus::Ok);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return heard(VXInputMuteWatch::kButtonCodeMuted); }));
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return !statusSteps.empty() && statusSteps.back(); }));
        EXPECT_NEAR(desktop.device(platform::AudioDeviceKind::Source, mic->index)->channelVolumes[0], 0.4f, 1e-4)
            << "the volume is the user's: nothing else changes";
        ASSERT_EQ(desktop.setMute(platform::AudioDeviceKind::Source, mic->index, false), platform::AudioStatus::Ok);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return heard(VXInputMuteWatch::kButtonCodeUnmuted); }));
    }
    queue->sync([] {});
    platform::AudioSystem::setInstance(nullptr);
}

TEST_F(MuteWatch, TheDesktopsMuteKeyOnTheSimulatedServerReachesTheButton)
{
    auto audio = std::make_shared<testsupport::FakeAudioSystem>();
    audio->addMicrophone(1, QStringLiteral("mic"), 0.6f);
    audio->addMicrophone(2, QStringLiteral("headset"), 0.3f);
    platform::AudioSystem::setInstance(audio);
    sim::SimDevice& button = make(kControlButton, 0x01100000);
    {
        const std::unique_ptr<VXInputMuteWatch> watch = watchTheAudioSystem(button);
        const auto lastCode = [&]() -> int {
            drain();
            const auto reports = syncReports(button);
            return reports.empty() ? -1 : static_cast<std::uint8_t>(reports.back()[8]);
        };
        // The watch hears the default microphone (1). With the headset live its mute key says
        // nothing yet; muted by the key too (volumes untouched), everything is.
        audio->changeMute(1, true);
        EXPECT_EQ(lastCode(), VXInputMuteWatch::kButtonCodeUnmuted);
        audio->changeMute(2, true);
        audio->changeMute(1, false);
        audio->changeMute(1, true);
        EXPECT_EQ(lastCode(), VXInputMuteWatch::kButtonCodeMuted);
        ASSERT_FALSE(statusSteps.empty());
        EXPECT_TRUE(statusSteps.back());
        audio->changeMute(1, false);
        EXPECT_EQ(lastCode(), VXInputMuteWatch::kButtonCodeUnmuted);
        EXPECT_FALSE(statusSteps.back());
        for (const auto& write : audio->writes()) {
            EXPECT_TRUE(write.isMute) << "the watch set no volume";
        }
        EXPECT_FLOAT_EQ(audio->source(1).channelVolumes[0], 0.6f);
    }
    queue->sync([] {});
    platform::AudioSystem::setInstance(nullptr);
}

} // namespace
} // namespace devicetab

// The whole application's listeners: the status item and the devices tab follow one listener on
// the audio system, and rebuilding the home controller (a language change) adds none.
#include "foundation/language/VXLanguageManager.h"
#include "pages/VXDeviceContainerController.h"
#include "platform/core/UserDefaults.h"
#include "shell/app/AppDelegate.h"
#include "shell/status/FakeAudioSystem.h"
#include "shell/status/VXStatusItem.h"

#include <QCoreApplication>
#include <QEvent>

namespace devicetab {
namespace {

struct ApplicationMuteWatch : MuteWatch {
    ApplicationMuteWatch()
    {
        VXStatusItem::setTrayAvailableForTesting(false);
        audio->addMicrophone(1, "mic", 0.5f);
        platform::AudioSystem::setInstance(audio);
        VXLanguageManager::manager().reloadForTesting();
        VXHomePages::shared().registerPage(VXHomePages::Devices, [this] {
            VXDeviceTabServices tabServices = services();
            tabServices.muteWatchEnabled = true;
            return new VXDeviceContainerController(tabServices);
        });
    }
    ~ApplicationMuteWatch() override
    {
        delegate.reset();
        testsupport::processPendingEvents();
        VXStatusItem::setTrayAvailableForTesting(std::nullopt);
        platform::UserDefaults::standard().remove(VXLanguageTypeDefaultKey);
        VXLanguageManager::manager().reloadForTesting();
    }

    std::shared_ptr<shelltest::FakeAudioSystem> audio = std::make_shared<shelltest::FakeAudioSystem>();
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(ApplicationMuteWatch, ALanguageChangeLeavesExactlyOneListener)
{
    sim::SimDevice& button = make(kControlButton, 0x01100000);
    button.plug();
    delegate = std::make_unique<AppDelegate>("2.1.1", "7");
    delegate->applicationDidFinishLaunching();
    world.advanceMs(AppDelegate::kFirstFrameFallbackMs); // the device layer starts
    testsupport::processPendingEvents();
    ASSERT_EQ(world.manager()->devices().size(), 1);
    EXPECT_EQ(audio->listenerCount(), 1u);

    for (unsigned language : {5u, 1u, 3u}) {
        VXLanguageManager::manager().setLanguageByType(language);
        world.settle();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(audio->listenerCount(), 1u);

    // Every round still reaches the button once and the status item after it.
    std::vector<bool> rounds;
    const VXMuteWatch::Subscription counter =
        VXMuteWatch::shared()->addObserver([&rounds](bool allMuted) { rounds.push_back(allMuted); });
    audio->changeVolume(1, 0.0f);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !rounds.empty(); }));
    VXMuteWatch::shared()->queue()->sync([] {});
    testsupport::processPendingEvents();
    EXPECT_EQ(syncReports(button), std::vector<QByteArray>(rounds.size(), syncReport(kUnknownMode, 47)));
    EXPECT_EQ(delegate->statusItem()->imageName(), QStringLiteral("muteBarIcon"));
}

} // namespace
} // namespace devicetab
