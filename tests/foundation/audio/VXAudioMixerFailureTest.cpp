// Failures the real server cannot be made to produce on demand: it stops answering half-way
// through a walk, a device vanishes between being listed and being read, writes are refused.
#include "ScriptedAudioSystem.h"
#include "foundation/audio/VXAudioMixer.h"
#include "foundation/log/VXLogger.h"
#include "support/Sandbox.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using audiotest::ScriptedAudioSystem;
using platform::AudioDeviceInfo;
using platform::AudioDeviceKind;
using platform::AudioStatus;
using platform::AudioSystem;

namespace {

// Starts each test from an all-muted answer: both microphones are at 0, while the speaker's
// monitor plays at 0.8. A mixer that counted the monitor as an input would therefore already fail
// the tests that expect true.
class VXAudioMixerFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server_ = std::make_shared<ScriptedAudioSystem>();
        // Slot 0 holds the sources and slot 1 the sinks. The tests change these entries in place,
        // between calls to the mixer.
        server_->devicesOfKind[0] = {
            ScriptedAudioSystem::source(0, QStringLiteral("speakers.monitor"), {0.8f, 0.8f}, true),
            ScriptedAudioSystem::source(1, QStringLiteral("mic"), {0.0f, 0.0f}),
            ScriptedAudioSystem::source(2, QStringLiteral("mono"), {0.0f}),
        };
        AudioDeviceInfo speakers;
        speakers.kind = AudioDeviceKind::Sink;
        speakers.index = 0;
        speakers.name = QStringLiteral("speakers");
        speakers.channelVolumes = {1.0f, 1.0f};
        server_->devicesOfKind[1] = {speakers};
        // The default input comes first, then the default output.
        server_->defaults = {QStringLiteral("mic"), QStringLiteral("speakers")};
        // The mixer's static calls take no server argument, so the process-wide instance is the
        // way in for the script.
        AudioSystem::setInstance(server_);
    }
    void TearDown() override { AudioSystem::setInstance(nullptr); }

    // The test keeps its own reference, to script failures and to look at device states after the
    // mixer has written them.
    std::shared_ptr<ScriptedAudioSystem> server_;
};

// Measures how many requests one complete walk makes, then repeats the walk with the server lost
// after 0, 1, 2 and so on of them. A partial walk has seen no live microphone, but that must not
// pass for silence.
TEST_F(VXAudioMixerFailureTest, ServerLostAtAnyPointOfTheWalkNeverReadsAsAllMuted)
{
    ASSERT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());
    // The server is new here, so its running total after one walk is the cost of a walk.
    const int requestsOfAWalk = server_->requests();
    ASSERT_GT(requestsOfAWalk, 0);
    for (int answered = 0; answered < requestsOfAWalk; ++answered) {
        // The limit is compared with the running total, so it has to be set relative to it. With a
        // total of 6 and answered at 2 the limit is 8: two more requests succeed and the next one
        // fails.
        server_->answeredRequests = server_->requests() + answered;
        EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute()) << "server gone after " << answered << " answers";
        // Lifts the limit. After the last round this is what lets the final walk succeed.
        server_->answeredRequests = -1;
    }
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute()); // and back
}

// The sandbox is set up before the shared logger is recreated, and the logger is reset again while
// the sandbox still exists, so that no logger made inside it outlives it.
TEST_F(VXAudioMixerFailureTest, AFailedWalkIsLoggedInWordsInTheLogFile)
{
    testsupport::Sandbox sandbox;
    VXLogger::resetSharedLoggerForTesting();
    VXLogger* logger = VXLogger::sharedLogger();
    server_->answeredRequests = server_->requests(); // the server stops answering at once
    EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute());
    server_->answeredRequests = -1;
    // The file is read back through a separate handle, so pending lines have to reach the disk
    // first.
    logger->flush();
    QFile file(logger->currentLogFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral(
        "audio: the list of audio devices cannot be read: the audio server is not running or does not answer")))
        << log.toStdString();
    // The message has to describe the problem in words, not name a failing call.
    EXPECT_FALSE(log.contains(QStringLiteral("AudioObjectGetPropertyDataSize")));
    VXLogger::resetSharedLoggerForTesting();
}

// Every plug of a device walks the inputs again: an absent audio server is said once, as a
// warning, until a walk reaches it again; then a new outage is said again.
TEST_F(VXAudioMixerFailureTest, AnOutageIsWarnedOnceUntilTheServerIsBack)
{
    testsupport::Sandbox sandbox;
    VXLogger::resetSharedLoggerForTesting();
    VXLogger* logger = VXLogger::sharedLogger();
    // Counts over the whole file on each use, so the result is cumulative: 1 after the first
    // outage, 2 after the second. A line that matches both texts counts once, and a matching line
    // at error level fails the test.
    const auto warnings = [logger] {
        logger->flush();
        QFile file(logger->currentLogFilePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        int count = 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (text.contains(QStringLiteral("the audio server")) ||
                text.contains(QStringLiteral("audio device list"))) {
                EXPECT_FALSE(text.contains(QStringLiteral("[ERROR"))) << text.toStdString();
                count += text.contains(QStringLiteral("[WARN")) ? 1 : 0;
            }
        }
        return count;
    };
    ASSERT_TRUE(VXAudioMixer::getAllInputDeviceIsMute()); // the server answers before the outage
    // Three rounds with two failing calls each make six failures, for which one warning is
    // expected.
    for (int walk = 0; walk < 3; ++walk) {
        // Setting the limit to the current total means that not one further request is answered.
        server_->answeredRequests = server_->requests();
        EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute());
        // The mute watch asks for the default input at its start: part of the same outage.
        EXPECT_EQ(VXAudioMixer::getDefaultDeviceID(true), kAudioObjectUnknown);
    }
    EXPECT_EQ(warnings(), 1);
    server_->answeredRequests = -1;
    // This successful walk ends the outage, so the next failure counts as a new one.
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute()); // the server is back
    server_->answeredRequests = server_->requests();
    EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute());
    server_->answeredRequests = -1;
    EXPECT_EQ(warnings(), 2) << "a new outage is said again";
    VXLogger::resetSharedLoggerForTesting();
}

// A device that is listed but can no longer be read is left out of the answer. This differs from a
// lost server, where the whole walk fails and the answer is false.
TEST_F(VXAudioMixerFailureTest, DeviceUnpluggedDuringTheWalkIsSkipped)
{
    // At 0.9 this source would make the answer false if it were counted.
    server_->devicesOfKind[0].push_back(ScriptedAudioSystem::source(3, QStringLiteral("usbmic"), {0.9f, 0.9f}));
    server_->vanished = {QStringLiteral("usbmic")};
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute()); // the one live microphone is gone
    // Skipping the lost device must not hide the others: with mono at 0.3 the answer turns false.
    server_->find(AudioDeviceKind::Source, QStringLiteral("mono"))->channelVolumes = {0.3f};
    EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute());
    VXAudioMixer::setAllInputDeviceVolume(0.0f); // the others are still written
    EXPECT_EQ(server_->find(AudioDeviceKind::Source, QStringLiteral("mono"))->channelVolumes, std::vector<float>{0.0f});
    EXPECT_TRUE(server_->find(AudioDeviceKind::Source, QStringLiteral("mono"))->muted);
}

// An empty channel list counts neither as live nor as a failed read, so the other inputs alone
// decide the answer.
TEST_F(VXAudioMixerFailureTest, SourceWithoutChannelsHasNoVolume)
{
    server_->devicesOfKind[0].push_back(ScriptedAudioSystem::source(4, QStringLiteral("odd"), {}));
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());
    // The write leaves the empty list empty and puts mic and mono at 0.5, which is why the last
    // check expects false.
    VXAudioMixer::setAllInputDeviceVolume(0.5f);
    EXPECT_TRUE(server_->find(AudioDeviceKind::Source, QStringLiteral("odd"))->channelVolumes.empty());
    EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute());
}

// Covers three outcomes of one call: success through the single channels, a refusal of everything,
// and a server that is gone. The last two return different error codes.
TEST_F(VXAudioMixerFailureTest, DefaultInputFailsOnlyWhenNoChannelCouldBeWritten)
{
    // Points into the scripted server's own device, so it shows later writes without another
    // lookup.
    AudioDeviceInfo* mic = server_->find(AudioDeviceKind::Source, QStringLiteral("mic"));
    // The whole-device write is refused; the channel writes that follow go through.
    int writes = 0;
    // The counter is compared before it is raised: the first write sees 0 and is rejected, the
    // following ones are accepted.
    server_->volumeWrite = [&writes](const AudioDeviceInfo&, const std::vector<float>&) {
        return writes++ == 0 ? AudioStatus::Rejected : AudioStatus::Ok;
    };
    EXPECT_EQ(VXAudioMixer::setDefaultInputDeviceVolume(0.6f), kAudioHardwareNoError);
    EXPECT_EQ(mic->channelVolumes, (std::vector<float>{0.6f, 0.6f}));
    EXPECT_FALSE(mic->muted);

    // Every write refused: the failure is returned and the mute is left alone.
    server_->volumeWrite = [](const AudioDeviceInfo&, const std::vector<float>&) { return AudioStatus::Rejected; };
    // A successful write of 0 would also mute the microphone. That it stays unmuted at 0.6 shows
    // that a refused volume does not lead to a mute.
    EXPECT_EQ(VXAudioMixer::setDefaultInputDeviceVolume(0.0f), kAudioHardwareIllegalOperationError);
    EXPECT_EQ(mic->channelVolumes, (std::vector<float>{0.6f, 0.6f}));
    EXPECT_FALSE(mic->muted);

    // The server gone before anything is written.
    server_->volumeWrite = nullptr;
    server_->answeredRequests = server_->requests();
    // Nothing is answered from here on, so the error says that the server is not running rather
    // than that the operation was refused.
    EXPECT_EQ(VXAudioMixer::setDefaultInputDeviceVolume(0.0f), kAudioHardwareNotRunningError);
    EXPECT_FALSE(mic->muted);
}

// Comparisons with NaN are false, so a range check made of comparisons alone can let it through.
// The start value 0.4 is neither end of the range, so a NaN turned into 0 or 1 would show as well.
TEST_F(VXAudioMixerFailureTest, NaNVolumeIsRefused)
{
    server_->find(AudioDeviceKind::Source, QStringLiteral("mic"))->channelVolumes = {0.4f, 0.4f};
    VXAudioMixer::setAllInputDeviceVolume(std::nanf(""));
    EXPECT_NE(VXAudioMixer::setDefaultInputDeviceVolume(std::nanf("")), kAudioHardwareNoError);
    EXPECT_EQ(server_->find(AudioDeviceKind::Source, QStringLiteral("mic"))->channelVolumes,
              (std::vector<float>{0.4f, 0.4f}));
}

// A source is silent if it is muted or if its volume is 0, and the answer is true when this holds
// for both microphones.
TEST_F(VXAudioMixerFailureTest, AMutedSourceCountsAsAVolumeOfZero)
{
    struct Case {
        const char* name;
        std::vector<float> mic;
        bool micMuted;
        std::vector<float> mono;
        bool monoMuted;
        // The expected answer. It is true for mic muted at 0.5 with mono at 0, but false once mono
        // is live at 0.2.
        bool allMuted;
    };
    const Case cases[] = {
        {"both muted by the mute key", {0.5f, 0.5f}, true, {0.9f}, true, true},
        {"one muted, the other at 0", {0.5f, 0.5f}, true, {0.0f}, false, true},
        {"one muted, the other live", {0.5f, 0.5f}, true, {0.2f}, false, false},
        {"neither muted, both live", {0.5f, 0.5f}, false, {0.2f}, false, false},
        {"unmuted at 0", {0.0f, 0.0f}, false, {0.0f}, false, true},
    };
    // Each round sets volume and mute of both sources, so nothing carries over from the case
    // before.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        AudioDeviceInfo* mic = server_->find(AudioDeviceKind::Source, QStringLiteral("mic"));
        AudioDeviceInfo* mono = server_->find(AudioDeviceKind::Source, QStringLiteral("mono"));
        mic->channelVolumes = test.mic;
        mic->muted = test.micMuted;
        mono->channelVolumes = test.mono;
        mono->muted = test.monoMuted;
        EXPECT_EQ(VXAudioMixer::getAllInputDeviceIsMute(), test.allMuted);
        EXPECT_EQ(mic->channelVolumes, test.mic) << "read only";
        EXPECT_EQ(mic->muted, test.micMuted);
    }
}

} // namespace

// Uses no fixture, because the fixture would add devices. An empty list that could be read gives
// true, whereas a list that could not be read gives false.
TEST(VXAudioMixerEmptyServer, NoDevicesAtAllReadsAsMutedAndChangesNothing)
{
    // A server with neither sources nor sinks: the device list is empty, and reading it must not
    // touch the (absent) buffer.
    auto server = std::make_shared<ScriptedAudioSystem>();
    AudioSystem::setInstance(server);
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());
    VXAudioMixer::setAllInputDeviceVolume(0.5f);
    EXPECT_TRUE(server->devicesOfKind[0].empty());
    AudioSystem::setInstance(nullptr);
}
