// The input-mute watch: the sync report reaches every control button, once per handled change,
// from changes that arrive on foreign threads.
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
    MuteWatch()
    {
        world.clock->setAutoAdvance(true);
        VXInputMuteWatch::setStatusStep([this](bool muted) { statusSteps.push_back(muted); });
    }
    ~MuteWatch() override { VXInputMuteWatch::setStatusStep({}); }
    // Lets every queued round run and hand its state to the main thread.
    void drain()
    {
        queue->sync([] {});
        testsupport::processPendingEvents();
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
    std::vector<bool> statusSteps;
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

    VXInputMuteWatch watch(queue, [this] { return muted.load(); });
    watch.publishDevices(manager.devices());
    muted = true;
    watch.handleChange();
    drain();
    ASSERT_EQ(syncReports(buttonA).size(), 1u);
    ASSERT_EQ(syncReports(buttonB).size(), 1u);
    EXPECT_EQ(syncReports(buttonA)[0], syncReport(1, 47));
    EXPECT_EQ(syncReports(buttonB)[0], syncReport(2, 47));
    EXPECT_TRUE(speakerphone.writes().empty());
    EXPECT_EQ(statusSteps, std::vector<bool>{true});

    muted = false;
    watch.handleChange();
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
    VXInputMuteWatch watch(queue, [this] { return muted.load(); });
    watch.publishDevices(manager.devices());

    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&, thread] {
            for (int change = 0; change < 50; ++change) {
                muted = (change + thread) % 2 == 0;
                watch.handleChange();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    muted = true;
    watch.handleChange();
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
    VXInputMuteWatch watch(queue, [this] { return muted.load(); });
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
    watch.handleChange();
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
    VXInputMuteWatch watch(queue, [this] { return muted.load(); });
    watch.publishDevices(manager.devices());
    button.unplug();
    world.settle();
    muted = true;
    watch.handleChange();
    drain();
    EXPECT_TRUE(button.writes().empty());
    EXPECT_EQ(statusSteps, std::vector<bool>{true});
    // With no control button only the status item follows.
    watch.publishDevices(manager.devices());
    watch.handleChange();
    drain();
    EXPECT_EQ(statusSteps.size(), 2u);
}

} // namespace
} // namespace devicetab

// The whole path against a private audio server: muting every microphone through the mixer is
// heard by the watch and reaches the control button as its sync report.
#include "foundation/audio/VXAudioMixer.h"
#include "platform/audio/PulseAudioSystem.h"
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
    button.plug();
    VXDeviceManager& manager = world.startManager();
    world.settle();
    {
        VXInputMuteWatch watch(queue);
        watch.publishDevices(manager.devices());
        ASSERT_TRUE(watch.start());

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
    }
    queue->sync([] {});
    platform::AudioSystem::setInstance(nullptr);
}

} // namespace
} // namespace devicetab
