/*
 * Runs the mixer against a real PulseAudio daemon that is started for each test, and skips the
 * tests where none is installed. The mixer reaches the daemon through the process-wide audio
 * system, while the fixture prepares states and checks results over a second connection, so a
 * check sees what the server holds and not what the mixer believes. The daemon has to run before
 * the two clients are made and is shut down after them. Tests about failures also capture the
 * platform log, and two derived fixtures repeat the setup with other sets of sources.
 */
#include "foundation/audio/VXAudioMixer.h"

#include "platform/audio/PulseAudioSystem.h"
#include "platform/core/PlatformLog.h"

#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/pulse/PulseDaemon.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using platform::AudioDeviceInfo;
using platform::AudioDeviceKind;
using platform::AudioStatus;
using platform::AudioSystem;
using platform::PulseAudioSystem;
using testsupport::PulseDaemon;

namespace {

// Keeps the lines the audio code logs, for the tests that check them.
class LogCapture {
public:
    // The sink keeps a pointer to this object, so the destructor has to take it out again before
    // the members go away.
    LogCapture()
    {
        platform::setPlatformLogSink([this](platform::PlatformLogLevel, const char*, int, const QString& message) {
            // Lines may be logged by a thread other than the one that runs the test.
            std::lock_guard lock(mutex_);
            lines_.append(message);
        });
    }
    ~LogCapture() { platform::setPlatformLogSink(nullptr); }
    // Looks for the text within one logged message; a text spread over two messages is not found.
    bool contains(const QString& text)
    {
        std::lock_guard lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(), [&](const QString& line) { return line.contains(text); });
    }
    // Called between steps, so that a line from an earlier step cannot satisfy a later check.
    void clear()
    {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    // Guards lines_.
    std::mutex mutex_;
    QStringList lines_;
};

// A private audio server with a stereo default microphone, a mono and a four-channel one, and a
// speaker (whose monitor is a source too). The mixer talks to it through the process's audio
// system; the test checks states through a second, independent client.
class VXAudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startServer({{QStringLiteral("mic"), 2}, {QStringLiteral("mono"), 1}, {QStringLiteral("array"), 4}});
    }

    // The first source in the list becomes the default input. The skip and the assertion return
    // from this function alone, so SetUp must do nothing after calling it. Googletest then leaves
    // out the test body but still runs TearDown, which copes with the members that were not
    // created.
    void startServer(QList<PulseDaemon::Source> sources)
    {
        if (!PulseDaemon::available()) {
            GTEST_SKIP() << "pulseaudio is not installed (scripts/bootstrap installs it)";
        }
        // The daemon is started before a client is built, because the clients need its address.
        daemon_ = std::make_unique<PulseDaemon>(std::move(sources));
        QString error;
        ASSERT_TRUE(daemon_->start(&error)) << error.toStdString();
        PulseAudioSystem::Options options;
        options.server = daemon_->serverAddress();
        options.replyTimeoutMs = 5000; // generous: only a broken server is slow
        // Short, so that a test which restarts the daemon does not wait long for the connection.
        options.reconnectIntervalMs = 50;
        AudioSystem::setInstance(std::make_shared<PulseAudioSystem>(options));
        // Has the same options but its own connection, and is not registered as the process's
        // audio system.
        observer_ = std::make_unique<PulseAudioSystem>(options);
    }

    // Both clients are released before the daemon they talk to.
    void TearDown() override
    {
        AudioSystem::setInstance(nullptr);
        observer_.reset();
        daemon_.reset();
    }

    // Asks the server afresh on each call and returns a copy, so a result does not follow later
    // changes. If the list cannot be read or the name is missing, the test is marked as failed but
    // goes on with an empty device.
    AudioDeviceInfo device(AudioDeviceKind kind, const QString& name)
    {
        const auto devices = observer_->devices(kind);
        if (devices) {
            for (const AudioDeviceInfo& device : *devices) {
                if (device.name == name) {
                    return device;
                }
            }
        }
        ADD_FAILURE() << "no device " << name.toStdString();
        return {};
    }
    AudioDeviceInfo source(const QString& name) { return device(AudioDeviceKind::Source, name); }

    // Callers pass one volume for each channel of the source. The mute state is written too, so
    // leaving out the last argument unmutes the source.
    void setSource(const QString& name, std::vector<float> volumes, bool muted = false)
    {
        const AudioDeviceInfo found = source(name);
        ASSERT_EQ(observer_->setVolumes(AudioDeviceKind::Source, found.index, volumes), AudioStatus::Ok);
        ASSERT_EQ(observer_->setMute(AudioDeviceKind::Source, found.index, muted), AudioStatus::Ok);
    }

    // The server stores volumes as integers, so a float comes back slightly rounded and is
    // compared with a tolerance. Each channel has to match, not just their average.
    void expectSource(const QString& name, float volume, bool muted)
    {
        const AudioDeviceInfo found = source(name);
        for (float channel : found.channelVolumes) {
            EXPECT_NEAR(channel, volume, 1e-4) << name.toStdString();
        }
        EXPECT_EQ(found.muted, muted) << name.toStdString();
    }

    // libpulse clients create ~/.config/pulse/cookie: keep that off the real home folder.
    // Declared first, so it outlives the clients and the server.
    testsupport::Sandbox sandbox_;
    std::unique_ptr<PulseDaemon> daemon_;
    std::unique_ptr<PulseAudioSystem> observer_;
};

// The inputs start live at 0.4, so the later true is the work of the mixer's write. Writing 0 also
// has to set the mute of each input, which the last loop checks.
TEST_F(VXAudioMixerTest, AllMutedMeansNoInputVolumeAboveZero)
{
    setSource(QStringLiteral("mic"), {0.4f, 0.4f});
    setSource(QStringLiteral("mono"), {0.4f});
    setSource(QStringLiteral("array"), {0.4f, 0.4f, 0.4f, 0.4f});
    EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute());

    VXAudioMixer::setAllInputDeviceVolume(0.0f);
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());
    for (const char* name : {"mic", "mono", "array"}) {
        expectSource(QString::fromLatin1(name), 0.0f, true);
    }
}

// Opens one input at a time while the others stay silent. For the volumes 0.0 and 0.3 on mic, a
// mixer that read the first channel alone would wrongly answer that all is muted.
TEST_F(VXAudioMixerTest, EachInputCountsWhateverChannelIsOpen)
{
    const struct {
        const char* source;
        std::vector<float> volumes;
    } cases[] = {
        {"mono", {0.2f}},
        {"mic", {0.0f, 0.3f}},               // the second channel only
        {"array", {0.0f, 0.0f, 0.0f, 0.1f}}, // a channel beyond the stereo pair
    };
    for (const auto& entry : cases) {
        // Silences what the previous round opened, so the source of this round is the only live
        // one.
        VXAudioMixer::setAllInputDeviceVolume(0.0f);
        ASSERT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());
        // Also unmutes the source, which the write of 0 above had muted; otherwise its volume
        // would not count.
        setSource(QString::fromLatin1(entry.source), entry.volumes);
        EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute()) << entry.source;
    }
}

// Changes the mute flags while the volumes stay above 0, so the flag alone has to decide.
TEST_F(VXAudioMixerTest, AMutedSourceCountsAsSilentWhateverItsVolume)
{
    // A desktop's mute key mutes the source and leaves its volume.
    setSource(QStringLiteral("mic"), {0.4f, 0.4f}, true);
    setSource(QStringLiteral("mono"), {0.7f}, true);
    setSource(QStringLiteral("array"), {0.4f, 0.4f, 0.4f, 0.4f}, false);
    EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute()) << "the array is live";
    setSource(QStringLiteral("array"), {0.4f, 0.4f, 0.4f, 0.4f}, true);
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());
    // Reading changes nothing: the volumes stay the user's.
    expectSource(QStringLiteral("mic"), 0.4f, true);
    expectSource(QStringLiteral("mono"), 0.7f, true);
    expectSource(QStringLiteral("array"), 0.4f, true);
    // Mono is now the one live input: mic and array are still muted.
    setSource(QStringLiteral("mono"), {0.7f}, false);
    EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute());
    // A monitor's mute says nothing about the microphones.
    setSource(QStringLiteral("mono"), {0.0f}, false);
    // At this point mic and array are muted and mono is at 0, so nothing is live among the
    // microphones, whatever the monitor's state.
    setSource(QStringLiteral("speakers.monitor"), {0.6f, 0.6f}, true);
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());
}

// Speaker and monitor get volumes other than 0 and 1 and stay unmuted, so a stray write from the
// mixer would show in the volume or in the mute.
TEST_F(VXAudioMixerTest, OutputsAndMonitorsAreNeitherExaminedNorChanged)
{
    const AudioDeviceInfo speakers = device(AudioDeviceKind::Sink, QStringLiteral("speakers"));
    ASSERT_EQ(observer_->setVolumes(AudioDeviceKind::Sink, speakers.index, {0.8f, 0.8f}), AudioStatus::Ok);
    setSource(QStringLiteral("speakers.monitor"), {0.6f, 0.6f});

    VXAudioMixer::setAllInputDeviceVolume(0.0f);
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute()); // the monitor's 0.6 does not count
    expectSource(QStringLiteral("speakers.monitor"), 0.6f, false);
    const AudioDeviceInfo after = device(AudioDeviceKind::Sink, QStringLiteral("speakers"));
    EXPECT_NEAR(after.channelVolumes[0], 0.8f, 1e-4);
    EXPECT_FALSE(after.muted);
}

// Checks the write to all inputs and the write to the default one with the same four requests. A
// request of 1.7 is written as 1.0 and unmuted; one of -0.2 is written as 0.0 and muted.
TEST_F(VXAudioMixerTest, VolumesAreClampedAndMuteFollowsThem)
{
    const struct {
        float requested;
        float written;
        bool muted;
    } cases[] = {{1.7f, 1.0f, false}, {-0.2f, 0.0f, true}, {0.5f, 0.5f, false}, {0.0f, 0.0f, true}};
    for (const auto& entry : cases) {
        VXAudioMixer::setAllInputDeviceVolume(entry.requested);
        for (const char* name : {"mic", "mono", "array"}) {
            expectSource(QString::fromLatin1(name), entry.written, entry.muted);
        }
        EXPECT_EQ(VXAudioMixer::getAllInputDeviceIsMute(), entry.muted) << entry.requested;

        // Puts the default input into a state that is wrong in both respects before the call. For
        // the request 1.7 it starts at 0.3 and muted, and must end at 1.0 and unmuted.
        setSource(QStringLiteral("mic"), {0.3f, 0.3f}, !entry.muted);
        EXPECT_EQ(VXAudioMixer::setDefaultInputDeviceVolume(entry.requested), kAudioHardwareNoError);
        expectSource(QStringLiteral("mic"), entry.written, entry.muted);
    }
}

// The other two inputs are set to 0.4, a value that the call itself would not write.
TEST_F(VXAudioMixerTest, DefaultInputVolumeTouchesOnlyTheDefaultInput)
{
    setSource(QStringLiteral("mono"), {0.4f});
    setSource(QStringLiteral("array"), {0.4f, 0.4f, 0.4f, 0.4f});
    EXPECT_EQ(VXAudioMixer::setDefaultInputDeviceVolume(0.0f), kAudioHardwareNoError);
    expectSource(QStringLiteral("mic"), 0.0f, true);
    expectSource(QStringLiteral("mono"), 0.4f, false);
    expectSource(QStringLiteral("array"), 0.4f, false);
    // Silencing the default input is not enough: mono and array are still live.
    EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute());
}

TEST_F(VXAudioMixerTest, DefaultDevicesAndTheDeviceList)
{
    // PulseAudio numbers sources and sinks separately, so a source and a sink can share an index.
    // Each kind therefore has its own conversion to an object id.
    const AudioObjectID mic = VXAudioMixer::sourceObjectID(source(QStringLiteral("mic")).index);
    const AudioObjectID speakers =
        VXAudioMixer::sinkObjectID(device(AudioDeviceKind::Sink, QStringLiteral("speakers")).index);
    EXPECT_EQ(VXAudioMixer::getDefaultDeviceID(true), mic);
    EXPECT_EQ(VXAudioMixer::getDefaultDeviceID(false), speakers);

    const auto all = VXAudioMixer::AllAudioDevices();
    // The list is optional: a failed read gives no value, which is not the same as an empty list.
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(), 5u); // four sources (one a monitor) and the sink
    EXPECT_NE(std::find(all->begin(), all->end(), mic), all->end());
    EXPECT_NE(std::find(all->begin(), all->end(), speakers), all->end());

    EXPECT_EQ(VXAudioMixer::setDefaultOutputDeviceMute(true), kAudioHardwareNoError);
    EXPECT_TRUE(device(AudioDeviceKind::Sink, QStringLiteral("speakers")).muted);
    // Muting the output leaves the microphone at its initial full volume, unmuted.
    expectSource(QStringLiteral("mic"), 1.0f, false);
    EXPECT_EQ(VXAudioMixer::setDefaultOutputDeviceMute(false), kAudioHardwareNoError);
    EXPECT_FALSE(device(AudioDeviceKind::Sink, QStringLiteral("speakers")).muted);
}

// Goes through the untyped calls with a size and a pointer first, then through the typed ones. The
// steps share one microphone, so later ones build on the volume and mute state left by earlier
// ones.
TEST_F(VXAudioMixerTest, PropertyAccessAndItsErrors)
{
    LogCapture log;
    VXAudioMixer mixer;
    const AudioObjectID mic = VXAudioMixer::sourceObjectID(source(QStringLiteral("mic")).index);
    const AudioObjectID speakers =
        VXAudioMixer::sinkObjectID(device(AudioDeviceKind::Sink, QStringLiteral("speakers")).index);
    // The same format the log messages use for an id: hexadecimal without leading zeros.
    const QString micText = QString::asprintf("0x%0x", mic);

    QString uid;
    // The size is that of the QString object, not of the text in it, and the call assigns to the
    // string through the pointer.
    EXPECT_TRUE(mixer.getAudioObject(
        mic, {kAudioDevicePropertyDeviceUID, kAudioDevicePropertyScopeInput, kAudioObjectPropertyElementMain},
        sizeof uid, &uid));
    EXPECT_EQ(uid, "mic");

    // Channel 2 exists on the stereo microphone, channel 3 does not.
    const float half = 0.5f;
    EXPECT_TRUE(mixer.setAudioObject(mic, {kAudioDevicePropertyVolumeScalar, kAudioDevicePropertyScopeInput, 2},
                                     sizeof half, &half));
    // Elements count channels from 1, so element 2 is index 1 in the channel list.
    EXPECT_NEAR(source(QStringLiteral("mic")).channelVolumes[1], 0.5f, 1e-4);
    EXPECT_FALSE(mixer.setAudioObject(mic, {kAudioDevicePropertyVolumeScalar, kAudioDevicePropertyScopeInput, 3},
                                      sizeof half, &half));
    EXPECT_TRUE(log.contains(QStringLiteral("No property for audioObject ") + micText));

    // The name is readable, not settable.
    log.clear();
    // The same address was read successfully above, so it is the writing that is refused here, not
    // the property that is missing.
    EXPECT_FALSE(mixer.setAudioObject(
        mic, {kAudioDevicePropertyDeviceUID, kAudioDevicePropertyScopeInput, kAudioObjectPropertyElementMain},
        sizeof uid, &uid));
    EXPECT_TRUE(
        log.contains(QStringLiteral("The property of audioObject ") + micText + QStringLiteral(" cannot be set")));

    // Too small a buffer.
    log.clear();
    std::uint16_t tiny = 0;
    // The mute value takes 32 bits and the buffer offers 16, so the read has to be refused rather
    // than cut short.
    EXPECT_FALSE(mixer.getAudioObject(mic, mixer.mutePropertyAddress(), sizeof tiny, &tiny));
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to read property for audioObject ") + micText));

    // A speaker has no input mute; a made-up id has nothing at all.
    EXPECT_FALSE(mixer.setInputDevice(speakers, true));
    // For an id without a device the answer is false, so false here does not prove that there is
    // an unmuted microphone.
    EXPECT_FALSE(mixer.getInputDeviceMute(0x01FFFFFF));
    EXPECT_FALSE(mixer.getInputDeviceMute(kAudioObjectUnknown));

    log.clear();
    EXPECT_TRUE(mixer.setInputDevice(mic, true));
    EXPECT_TRUE(mixer.getInputDeviceMute(mic));
    EXPECT_TRUE(source(QStringLiteral("mic")).muted);
    // The log line carries the value written, 1 for muted.
    EXPECT_TRUE(log.contains(QStringLiteral("Set property for audioObject ") + micText + QStringLiteral(" to 1")));

    AudioObjectID defaultInput = 0;
    // The default input is a property of the system object, not of a device, and its value is a
    // device id.
    EXPECT_TRUE(mixer.getAudioObject(kAudioObjectSystemObject, mixer.defaultInputDevicePropertyAddress(),
                                     sizeof defaultInput, &defaultInput));
    EXPECT_EQ(defaultInput, mic);

    // The typed forms read and write the same properties, with no size to get wrong.
    const auto volume = [](std::uint32_t element) {
        return VXAudioPropertyAddress{kAudioDevicePropertyVolumeScalar, kAudioDevicePropertyScopeInput, element};
    };

    EXPECT_EQ(mixer.getAudioObject<QString>(mic, {kAudioDevicePropertyDeviceUID, kAudioDevicePropertyScopeInput,
                                                  kAudioObjectPropertyElementMain}),
              QStringLiteral("mic"));
    EXPECT_EQ(mixer.getAudioObject<std::uint32_t>(kAudioObjectSystemObject, mixer.defaultInputDevicePropertyAddress()),
              mic);

    // Differs from the 0.5 written earlier to the same channel, so an old value cannot pass for
    // the new one.
    EXPECT_TRUE(mixer.setAudioObject(mic, volume(2), 0.25f));
    EXPECT_NEAR(source(QStringLiteral("mic")).channelVolumes[1], 0.25f, 1e-4);
    const std::optional<float> read = mixer.getAudioObject<float>(mic, volume(2));
    ASSERT_TRUE(read.has_value());
    EXPECT_NEAR(*read, 0.25f, 1e-4);
    EXPECT_FALSE(mixer.setAudioObject(mic, volume(3), 0.25f)) << "no third channel";
    EXPECT_EQ(mixer.getAudioObject<float>(mic, volume(3)), std::nullopt);

    EXPECT_TRUE(mixer.setAudioObject(mic, mixer.mutePropertyAddress(), std::uint32_t{0})); // muted above
    EXPECT_FALSE(source(QStringLiteral("mic")).muted);
    // Compares an optional with a number: a value of 0 means the mute was read and is off, whereas
    // a failed read would give no value and not match.
    EXPECT_EQ(mixer.getAudioObject<std::uint32_t>(mic, mixer.mutePropertyAddress()), 0u);
    EXPECT_EQ(mixer.getAudioObject<std::uint32_t>(speakers, mixer.mutePropertyAddress()), std::nullopt)
        << "a speaker has no input mute";
}

// Attaches two listeners to one microphone, removes the first and uses the second to tell when
// later events have been delivered. This proves that the first hears nothing without waiting for a
// fixed time.
TEST_F(VXAudioMixerTest, ListenerHearsChangesFromOtherClientsUntilRemoved)
{
    VXAudioMixer mixer;
    const AudioDeviceInfo micInfo = source(QStringLiteral("mic"));
    const AudioObjectID mic = VXAudioMixer::sourceObjectID(micInfo.index);
    // Shared with the closure, which may outlive this scope if an assertion ends the test early.
    struct Heard {
        std::mutex mutex;
        std::vector<VXAudioPropertyAddress> addresses;
    };
    const auto heard = std::make_shared<Heard>();
    auto block = std::make_shared<VXAudioObjectPropertyListener>(
        [heard](std::uint32_t count, const std::vector<VXAudioPropertyAddress>& addresses) {
            // The count repeats the size of the list, so the two must agree.
            EXPECT_EQ(count, addresses.size());
            std::lock_guard lock(heard->mutex);
            heard->addresses.insert(heard->addresses.end(), addresses.begin(), addresses.end());
        });
    // Takes the lock because a change may be delivered while the test thread is reading the list.
    auto heardAddress = [heard](const VXAudioPropertyAddress& address) {
        std::lock_guard lock(heard->mutex);
        return std::find(heard->addresses.begin(), heard->addresses.end(), address) != heard->addresses.end();
    };
    ASSERT_EQ(mixer.listenInputDevice(mic, block), kAudioHardwareNoError);
    // The listener is recognised by its shared pointer, so adding it again is refused, while the
    // separate witness below is accepted on the same device.
    EXPECT_NE(mixer.listenInputDevice(mic, block), kAudioHardwareNoError); // the same closure twice
    // A second listener that stays: changes are told in order, so what it hears tells what the first had to hear.
    const auto witnessed = std::make_shared<Heard>();
    auto witness = std::make_shared<VXAudioObjectPropertyListener>(
        [witnessed](std::uint32_t, const std::vector<VXAudioPropertyAddress>& addresses) {
            std::lock_guard lock(witnessed->mutex);
            witnessed->addresses.insert(witnessed->addresses.end(), addresses.begin(), addresses.end());
        });
    ASSERT_EQ(mixer.listenInputDevice(mic, witness), kAudioHardwareNoError);
    auto witnessedAddress = [witnessed](const VXAudioPropertyAddress& address) {
        std::lock_guard lock(witnessed->mutex);
        return std::find(witnessed->addresses.begin(), witnessed->addresses.end(), address) !=
               witnessed->addresses.end();
    };
    auto forgetWitnessed = [witnessed] {
        std::lock_guard lock(witnessed->mutex);
        witnessed->addresses.clear();
    };

    // The listeners' subscription starts in the background: repeat the change until both hear it.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        // Switches on and then off, so each round makes real changes even if the previous one went
        // unheard, and the microphone ends up unmuted.
        observer_->setMute(AudioDeviceKind::Source, micInfo.index, true);
        observer_->setMute(AudioDeviceKind::Source, micInfo.index, false);
        // Waits for both listeners, since one of them hearing a change does not show that the
        // other is already attached.
        return heardAddress(mixer.mutePropertyAddress()) && witnessedAddress(mixer.mutePropertyAddress());
    }));
    ASSERT_EQ(observer_->setVolumes(AudioDeviceKind::Source, micInfo.index, {0.2f, 0.2f}), AudioStatus::Ok);
    const VXAudioPropertyAddress volume{kAudioDevicePropertyVolumeScalar, kAudioDevicePropertyScopeInput,
                                        kAudioObjectPropertyElementMain};
    // A change to the volume is expected under the main element, not under a single channel
    // number.
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return heardAddress(volume); }));

    // Removing the listener unmutes the microphone, and nothing more is heard.
    ASSERT_EQ(observer_->setMute(AudioDeviceKind::Source, micInfo.index, true), AudioStatus::Ok);
    EXPECT_EQ(mixer.unlistenInputDevice(mic, block), kAudioHardwareNoError);
    EXPECT_FALSE(source(QStringLiteral("mic")).muted);
    // The volume events before this point were heard by both at once; once the witness hears a later volume
    // change, the unmute's own event has passed too.
    forgetWitnessed();
    // The earlier sightings were cleared just before; otherwise the change to 0.2 would end the
    // wait below at once.
    ASSERT_EQ(observer_->setVolumes(AudioDeviceKind::Source, micInfo.index, {0.5f, 0.5f}), AudioStatus::Ok);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return witnessedAddress(volume); }));
    {
        std::lock_guard lock(heard->mutex);
        // Drops what the first listener received so far, which may include events from before its
        // removal. From here on its list has to stay empty.
        heard->addresses.clear();
    }
    forgetWitnessed();
    // A value other than 0.5, so the server has a real change to report. Once the witness has it,
    // a first listener that was still attached would have had it too.
    ASSERT_EQ(observer_->setVolumes(AudioDeviceKind::Source, micInfo.index, {0.6f, 0.6f}), AudioStatus::Ok);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return witnessedAddress(volume); }));
    EXPECT_EQ(mixer.unlistenInputDevice(mic, witness), kAudioHardwareNoError);
    std::lock_guard lock(heard->mutex);
    EXPECT_TRUE(heard->addresses.empty());
}

// Covers a device without an input mute and a listener that was not attached. Both return an error
// and log the device's id; the error code after the text is not compared.
TEST_F(VXAudioMixerTest, ListenErrorsAreReported)
{
    LogCapture log;
    VXAudioMixer mixer;
    auto block = std::make_shared<VXAudioObjectPropertyListener>([](std::uint32_t, const auto&) {});
    const AudioObjectID speakers =
        VXAudioMixer::sinkObjectID(device(AudioDeviceKind::Sink, QStringLiteral("speakers")).index);
    EXPECT_NE(mixer.listenInputDevice(speakers, block), kAudioHardwareNoError);
    EXPECT_TRUE(log.contains(QString::asprintf("Can't listen mute change of device: 0x%0x. Error: ", speakers)));

    const AudioObjectID mono = VXAudioMixer::sourceObjectID(source(QStringLiteral("mono")).index);
    setSource(QStringLiteral("mono"), {0.3f}, true);
    // This listener was not attached to mono, so the call reports an error, yet it still has to
    // clear the mute.
    EXPECT_NE(mixer.unlistenInputDevice(mono, block), kAudioHardwareNoError);
    EXPECT_TRUE(log.contains(QString::asprintf("Can't unlisten mute change of device: 0x%0x. Error: ", mono)));
    EXPECT_FALSE(source(QStringLiteral("mono")).muted); // unmuted all the same
}

// Compares a stopped server with a restarted one. While it is down, reads give false, no value or
// the unknown id, and a write to the default input returns an error.
TEST_F(VXAudioMixerTest, LostServerNeverReadsAsAllMutedAndIsFoundAgain)
{
    LogCapture log;
    // The last answer before the outage is true, so a mixer that repeated a remembered answer
    // would fail the next check.
    VXAudioMixer::setAllInputDeviceVolume(0.0f);
    ASSERT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());

    daemon_->stop();
    EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute());
    EXPECT_TRUE(log.contains(QStringLiteral("inputs are not reported as muted")));
    EXPECT_EQ(VXAudioMixer::setDefaultInputDeviceVolume(0.5f), kAudioHardwareNotRunningError);
    EXPECT_EQ(VXAudioMixer::getDefaultDeviceID(true), kAudioObjectUnknown);
    EXPECT_TRUE(log.contains(QStringLiteral("get default device id error")));
    EXPECT_FALSE(VXAudioMixer::AllAudioDevices().has_value());
    VXAudioMixer::setAllInputDeviceVolume(0.0f); // changes nothing, and returns

    // A new server (fresh volumes at full) on the same socket: found again on the next call.
    QString error;
    ASSERT_TRUE(daemon_->start(&error)) << error.toStdString();
    // False is also the answer for a lost server, so this check alone does not prove the
    // connection. The write and the true after it do, because true needs a list that could be
    // read.
    EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute());
    VXAudioMixer::setAllInputDeviceVolume(0.0f);
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());
}

// Unlike a stopped server, a paused one keeps its connection and just does not reply, so the call
// ends through the reply timeout.
TEST_F(VXAudioMixerTest, HungServerNeverReadsAsAllMuted)
{
    VXAudioMixer::setAllInputDeviceVolume(0.0f);
    ASSERT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());
    // Lowers the fixture's timeout of 5000 ms so that the test does not wait that long. The cast
    // is needed because the setter belongs to the PulseAudio client, not to the general interface.
    std::dynamic_pointer_cast<PulseAudioSystem>(AudioSystem::shared())->setReplyTimeoutMs(200);
    daemon_->pause();
    EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute());
    // Resumed before TearDown closes the clients and the daemon.
    daemon_->resume();
}

// Follows a microphone from its arrival, through being the default input, to its removal. The
// mixer has to notice each step on the next call, with no refresh in between.
TEST_F(VXAudioMixerTest, PluggedInMicrophoneCountsAndUnpluggedOneIsForgotten)
{
    VXAudioMixer::setAllInputDeviceVolume(0.0f);
    ASSERT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());

    // The handle returned here is needed to unload the source again.
    const auto module = daemon_->addSource(QStringLiteral("usbmic"), 2);
    ASSERT_TRUE(module.has_value());
    EXPECT_FALSE(VXAudioMixer::getAllInputDeviceIsMute()); // it arrives at full volume
    // Made the default so that the call for the default input reaches it. The other inputs are at
    // 0 already, so silencing this one makes the answer true.
    ASSERT_TRUE(daemon_->setDefaultSource(QStringLiteral("usbmic")));
    const AudioObjectID usbmic = VXAudioMixer::sourceObjectID(source(QStringLiteral("usbmic")).index);
    EXPECT_EQ(VXAudioMixer::getDefaultDeviceID(true), usbmic);
    EXPECT_EQ(VXAudioMixer::setDefaultInputDeviceVolume(0.0f), kAudioHardwareNoError);
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());

    ASSERT_TRUE(daemon_->removeModule(*module));
    // The server picks another default by itself; the test checks just that the old id is no
    // longer given.
    EXPECT_NE(VXAudioMixer::getDefaultDeviceID(true), usbmic);
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());
    VXAudioMixer mixer;
    // The id of a removed device is now stale: reading its mute gives false, and setting it fails
    // instead of reaching another device.
    EXPECT_FALSE(mixer.getInputDeviceMute(usbmic));
    EXPECT_FALSE(mixer.setInputDevice(usbmic, true));
}

// One thread writes while two read, all through the shared client. The reads are not checked,
// since either answer can be right at that moment; the calls have to return and leave the last
// write in place.
TEST_F(VXAudioMixerTest, CallsFromSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 3; ++thread) {
        // The thread number is captured by value, because the loop changes it while the threads
        // run.
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 5; ++round) {
                if (thread == 0) {
                    // Five rounds write 0.0, 0.6, 0.0, 0.6 and 0.0. With a single writer the final
                    // state is therefore known.
                    VXAudioMixer::setAllInputDeviceVolume(round % 2 == 0 ? 0.0f : 0.6f);
                } else {
                    VXAudioMixer::getAllInputDeviceIsMute(); // any answer will do while the writer runs
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The last write wins: the run ended on 0.0.
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());
    expectSource(QStringLiteral("array"), 0.0f, true);
}

// Lists the mono source first, which makes it the default input. SetUp calls startServer itself
// instead of the base version, so just one daemon is started.
class VXAudioMixerMonoDefaultTest : public VXAudioMixerTest {
protected:
    void SetUp() override { startServer({{QStringLiteral("mono"), 1}, {QStringLiteral("mic"), 2}}); }
};

// The default input here has no second channel, so the write must succeed with one. The stereo
// mic, set to 0.7, shows that the other input is left alone, and -3.0 is limited to 0 and mutes.
TEST_F(VXAudioMixerMonoDefaultTest, MonoDefaultInputIsWrittenThroughItsOnlyChannel)
{
    setSource(QStringLiteral("mic"), {0.7f, 0.7f});
    EXPECT_EQ(VXAudioMixer::setDefaultInputDeviceVolume(0.25f), kAudioHardwareNoError);
    expectSource(QStringLiteral("mono"), 0.25f, false);
    expectSource(QStringLiteral("mic"), 0.7f, false);
    EXPECT_EQ(VXAudioMixer::setDefaultInputDeviceVolume(-3.0f), kAudioHardwareNoError);
    expectSource(QStringLiteral("mono"), 0.0f, true);
}

// Starts the daemon without microphones, which leaves the speaker's monitor as the one source.
class VXAudioMixerNoInputTest : public VXAudioMixerTest {
protected:
    void SetUp() override { startServer({}); }
};

TEST_F(VXAudioMixerNoInputTest, NoInputDeviceAtAllReadsAsMuted)
{
    // A readable list without a microphone: nothing is live.
    EXPECT_TRUE(VXAudioMixer::getAllInputDeviceIsMute());
    // There is nothing to write to, and the monitor must not be taken as a substitute: it stays at
    // full volume and unmuted.
    VXAudioMixer::setAllInputDeviceVolume(0.0f);
    expectSource(QStringLiteral("speakers.monitor"), 1.0f, false);
}

} // namespace
