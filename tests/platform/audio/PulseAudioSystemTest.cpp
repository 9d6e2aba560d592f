/*
 * Runs PulseAudioSystem against a PulseDaemon started afresh for each fixture test, so requests,
 * change events, timeouts and reconnects go through a live server connection. The client under
 * test is usually `audio_`; several tests open a second client, `other`, to cause changes from
 * outside or to show that state lives in the server. Listeners are called on the audio system's
 * thread and write to logs or atomics, while the test thread polls those with processEventsUntil.
 * The two tests at the end start no daemon and point the client at a socket path where nothing
 * listens.
 */
#include "platform/audio/PulseAudioSystem.h"
#include "platform/core/PlatformLog.h"

#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/pulse/PulseDaemon.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

using platform::AudioChange;
using platform::AudioDeviceInfo;
using platform::AudioDeviceKind;
using platform::AudioStatus;
using platform::PulseAudioSystem;
using testsupport::PulseDaemon;

namespace {

// Names the daemon's address outright, so a client made with these options does not go through
// libpulse's own lookup and end up at the desktop's server.
PulseAudioSystem::Options optionsFor(const PulseDaemon& daemon)
{
    PulseAudioSystem::Options options;
    options.server = daemon.serverAddress();
    options.replyTimeoutMs = 5000; // generous: only a broken server is slow
    // Short, so the tests that stop and restart the daemon do not wait long for the background
    // reconnect.
    options.reconnectIntervalMs = 50;
    return options;
}

// The result points into `devices`, so callers must keep that list alive and unchanged while they
// use it. The first match wins; nullptr means no device has the name.
const AudioDeviceInfo* findByName(const std::vector<AudioDeviceInfo>& devices, const QString& name)
{
    for (const AudioDeviceInfo& device : devices) {
        if (device.name == name) {
            return &device;
        }
    }
    return nullptr;
}

// Collects what listeners are told, from the audio system's thread.
struct ChangeLog {
    // Guards `changes`, which the audio system's thread appends to while the test thread searches
    // it.
    std::mutex mutex;
    std::vector<AudioChange> changes;

    void add(const AudioChange& change)
    {
        std::lock_guard lock(mutex);
        changes.push_back(change);
    }
    // `match` runs with the mutex held, so it must not call back into the same log: the mutex is
    // not recursive and would deadlock.
    bool has(const std::function<bool(const AudioChange&)>& match)
    {
        std::lock_guard lock(mutex);
        return std::any_of(changes.begin(), changes.end(), match);
    }
    int count(const std::function<bool(const AudioChange&)>& match)
    {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count_if(changes.begin(), changes.end(), match));
    }
};

// Removes a listener when the test's scope ends, before the locals it points at go away.
class ScopedListener {
public:
    // Takes over a listener that is already registered; registration itself happens in the
    // caller's argument or before it.
    ScopedListener(PulseAudioSystem& audio, PulseAudioSystem::ListenerId id) : audio_(audio), id_(id) {}
    // One test also removes its listener by hand, so this can run with an id that is already gone;
    // removeListener has to accept that.
    ~ScopedListener() { audio_.removeListener(id_); }
    // A copy would remove the same listener a second time and could do so while the original still
    // relies on it.
    ScopedListener(const ScopedListener&) = delete;
    ScopedListener& operator=(const ScopedListener&) = delete;

private:
    // Held by reference, so the audio system must outlive the guard. Guards are locals of a test
    // body and `audio_` is a fixture member, which keeps that order.
    PulseAudioSystem& audio_;
    PulseAudioSystem::ListenerId id_;
};

class PulseAudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp and keeps the test body from running, so `daemon_` and
        // `audio_` stay null without being used.
        if (!PulseDaemon::available()) {
            GTEST_SKIP() << "pulseaudio is not installed (scripts/bootstrap installs it)";
        }
        // The channel counts differ on purpose of use: "mic" with two is the usual target, "array"
        // with four takes a different volume per channel, and "mono" with one serves as a marker
        // for event order.
        daemon_ = std::make_unique<PulseDaemon>(QList<PulseDaemon::Source>{
            {QStringLiteral("mic"), 2}, {QStringLiteral("mono"), 1}, {QStringLiteral("array"), 4}});
        QString error;
        // A fatal failure here also keeps the test body from running, which is why tests may use
        // `audio_` without a null check.
        ASSERT_TRUE(daemon_->start(&error)) << error.toStdString();
        audio_ = std::make_unique<PulseAudioSystem>(optionsFor(*daemon_));
    }

    // Asks the server afresh on each call and returns a copy, since the list it searches ends with
    // the function. A missing name is recorded as a test failure and gives a default
    // AudioDeviceInfo, because a fatal assertion cannot be used in a function that returns a
    // value.
    AudioDeviceInfo source(const QString& name)
    {
        const auto sources = audio_->devices(AudioDeviceKind::Source);
        EXPECT_TRUE(sources.has_value());
        const AudioDeviceInfo* found = sources ? findByName(*sources, name) : nullptr;
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found != nullptr ? *found : AudioDeviceInfo{};
    }

    // libpulse clients create ~/.config/pulse/cookie: keep that off the real home folder.
    // Declared first, so it outlives the clients and the server.
    testsupport::Sandbox sandbox_;
    std::unique_ptr<PulseDaemon> daemon_;
    // Declared after the daemon and therefore destroyed before it: the client closes its
    // connection while the server object still exists.
    std::unique_ptr<PulseAudioSystem> audio_;
};

TEST_F(PulseAudioSystemTest, ListsSourcesSinksAndDefaults)
{
    const auto server = audio_->serverInfo();
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(server->defaultSourceName, "mic");
    EXPECT_EQ(server->defaultSinkName, "speakers");

    const auto sources = audio_->devices(AudioDeviceKind::Source);
    ASSERT_TRUE(sources.has_value());
    // The daemon was asked for three sources, yet a fourth is expected: PulseAudio gives a sink a
    // monitor source that carries what the sink plays, here "speakers.monitor" with the flag set.
    const struct {
        const char* name;
        std::size_t channels;
        bool monitor;
    } expected[] = {{"mic", 2, false}, {"mono", 1, false}, {"array", 4, false}, {"speakers.monitor", 2, true}};
    // Looks devices up by name, so the test depends neither on the order of the list nor on there
    // being no further sources.
    for (const auto& entry : expected) {
        const AudioDeviceInfo* device = findByName(*sources, QString::fromLatin1(entry.name));
        ASSERT_NE(device, nullptr) << entry.name;
        EXPECT_EQ(device->kind, AudioDeviceKind::Source);
        EXPECT_EQ(device->channelVolumes.size(), entry.channels) << entry.name;
        EXPECT_EQ(device->isMonitor, entry.monitor) << entry.name;
    }

    const auto sinks = audio_->devices(AudioDeviceKind::Sink);
    ASSERT_TRUE(sinks.has_value());
    // Fatal, because front() on an empty list would be undefined behaviour.
    ASSERT_EQ(sinks->size(), 1u);
    EXPECT_EQ(sinks->front().name, "speakers");
    EXPECT_EQ(sinks->front().description, "Speakers");
    EXPECT_TRUE(audio_->isConnected());
}

TEST_F(PulseAudioSystemTest, WritesVolumesPerChannelAndMute)
{
    const AudioDeviceInfo array = source(QStringLiteral("array"));
    // One value for each of the four channels, in order. The last two lie outside 0 to 1 on
    // purpose: 1.7 has to arrive as 1.0 and -0.2 as 0.0, and the call still answers Ok.
    ASSERT_EQ(audio_->setVolumes(AudioDeviceKind::Source, array.index, {0.25f, 0.5f, 1.7f, -0.2f}), AudioStatus::Ok);
    ASSERT_EQ(audio_->setMute(AudioDeviceKind::Source, array.index, true), AudioStatus::Ok);

    const auto read = audio_->device(AudioDeviceKind::Source, array.index);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->channelVolumes.size(), 4u);
    // PulseAudio keeps volumes as integers, so a fraction need not come back bit for bit; the two
    // ends of the range below are compared more tightly.
    EXPECT_NEAR(read->channelVolumes[0], 0.25f, 1e-4);
    EXPECT_NEAR(read->channelVolumes[1], 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(read->channelVolumes[2], 1.0f); // clamped
    EXPECT_FLOAT_EQ(read->channelVolumes[3], 0.0f);
    EXPECT_TRUE(read->muted);

    // A second client sees the same state: it is the server's, not a cache of ours.
    PulseAudioSystem other(optionsFor(*daemon_));
    const auto seen = other.device(AudioDeviceKind::Source, array.index);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->channelVolumes, read->channelVolumes);
    EXPECT_TRUE(seen->muted);

    // The output side.
    const auto sinks = audio_->devices(AudioDeviceKind::Sink);
    // Also checks for an empty list, since front() is used right after it.
    ASSERT_TRUE(sinks && !sinks->empty());
    ASSERT_EQ(audio_->setMute(AudioDeviceKind::Sink, sinks->front().index, true), AudioStatus::Ok);
    EXPECT_TRUE(other.device(AudioDeviceKind::Sink, sinks->front().index)->muted);
}

TEST_F(PulseAudioSystemTest, RefusesBadRequestsWithAClearStatus)
{
    const AudioDeviceInfo mic = source(QStringLiteral("mic"));
    AudioStatus status = AudioStatus::Ok;
    // No device of this small daemon has index 4000. The empty result says only that the request
    // failed; the reason comes through the status pointer.
    EXPECT_FALSE(audio_->device(AudioDeviceKind::Source, 4000, &status).has_value());
    EXPECT_EQ(status, AudioStatus::NoSuchDevice);
    EXPECT_EQ(audio_->setMute(AudioDeviceKind::Source, 4000, true), AudioStatus::NoSuchDevice);
    // An empty list names no channel at all, so it has to be refused instead of passing as a
    // change of nothing.
    EXPECT_EQ(audio_->setVolumes(AudioDeviceKind::Source, mic.index, {}), AudioStatus::Rejected);
    // NaN compares false with both ends of the range, so clamping alone cannot turn it into a
    // usable volume; the whole request has to be refused.
    EXPECT_EQ(audio_->setVolumes(AudioDeviceKind::Source, mic.index, {std::nanf("")}), AudioStatus::Rejected);
    // Three channels for a stereo source: the server refuses; the device keeps its volume.
    EXPECT_NE(audio_->setVolumes(AudioDeviceKind::Source, mic.index, {0.1f, 0.1f, 0.1f}), AudioStatus::Ok);
    // source() reads from the server again, so this shows that none of the refused requests
    // changed the volume, not even on part of the channels.
    EXPECT_EQ(source(QStringLiteral("mic")).channelVolumes, mic.channelVolumes);
}

TEST_F(PulseAudioSystemTest, ListenersHearChangesMadeByOtherClients)
{
    const AudioDeviceInfo mic = source(QStringLiteral("mic"));
    ChangeLog log;
    // The id is kept apart from the guard because this test removes the listener by hand midway.
    const auto id = audio_->addListener([&log](const AudioChange& change) { log.add(change); });
    const ScopedListener listening(*audio_, id);
    // A second listener that stays: events arrive in order, so what it hears tells what the first had to hear.
    ChangeLog witnessLog;
    const ScopedListener witnessing(
        *audio_, audio_->addListener([&witnessLog](const AudioChange& change) { witnessLog.add(change); }));

    // The listener's connection subscribes in the background; wait until it hears something.
    PulseAudioSystem other(optionsFor(*daemon_));
    // Toggles on every poll, since an event sent before the subscription is in place would be
    // lost. Muting and unmuting in one round makes a real change whatever state the previous round
    // left.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        other.setMute(AudioDeviceKind::Source, mic.index, true);
        other.setMute(AudioDeviceKind::Source, mic.index, false);
        return log.has([](const AudioChange& c) { return c.muteChanged; });
    }));

    // A burst of volume changes is told as few events, each saying what changed.
    for (float volume : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}) {
        // Each volume differs from the one before, so each call is a real change; both channels
        // get the same value because "mic" is stereo.
        ASSERT_EQ(other.setVolumes(AudioDeviceKind::Source, mic.index, {volume, volume}), AudioStatus::Ok);
    }
    // Checks kind as well as index, because sources and sinks are numbered separately in
    // PulseAudio and may share an index.
    auto isVolumeChangeOfMic = [&](const AudioChange& c) {
        return c.type == AudioChange::Type::DeviceChanged && c.kind == AudioDeviceKind::Source &&
               c.index == mic.index && c.volumeChanged;
    };
    const auto sources = other.devices(AudioDeviceKind::Source);
    ASSERT_TRUE(sources.has_value());
    const AudioDeviceInfo* mono = findByName(*sources, QStringLiteral("mono"));
    ASSERT_NE(mono, nullptr);
    // Events arrive in order: once a later change of "mono" is heard, every event of the burst
    // has been delivered.
    auto heardMonoChanges = [&] {
        return log.count([&](const AudioChange& c) { return c.index == mono->index && c.volumeChanged; });
    };
    // The marker that closes the burst: its event comes after those of "mic", so once it is
    // counted the number of "mic" events is final.
    ASSERT_EQ(other.setVolumes(AudioDeviceKind::Source, mono->index, {0.9f}), AudioStatus::Ok);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return heardMonoChanges() == 1; }));
    const int micEvents = log.count(isVolumeChangeOfMic);
    // Five calls may be merged into fewer events but not into none, and one event per call is the
    // upper limit.
    EXPECT_GE(micEvents, 1);
    EXPECT_LE(micEvents, 5);

    // A change of another device is not reported as one of "mic".
    ASSERT_EQ(other.setVolumes(AudioDeviceKind::Source, mono->index, {0.3f}), AudioStatus::Ok);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return heardMonoChanges() == 2; }));
    EXPECT_EQ(log.count(isVolumeChangeOfMic), micEvents);

    // After removal nothing more arrives.
    audio_->removeListener(id);
    // Counted after removeListener has returned, so an event that was queued earlier and delivered
    // late would fail the test too.
    const std::size_t before = log.count([](const AudioChange&) { return true; });
    ASSERT_EQ(other.setMute(AudioDeviceKind::Source, mic.index, true), AudioStatus::Ok);
    ASSERT_EQ(other.setVolumes(AudioDeviceKind::Source, mic.index, {0.7f, 0.7f}), AudioStatus::Ok);
    // Once the witness hears a later change of "mono", every event of those two changes has been handed out.
    const auto witnessedMonoChanges = [&] {
        return witnessLog.count([&](const AudioChange& c) { return c.index == mono->index && c.volumeChanged; });
    };
    // The witness has already heard the two earlier changes of "mono", so the wait below looks for
    // a rise over this number instead of a fixed count.
    const int monoChangesBefore = witnessedMonoChanges();
    ASSERT_EQ(other.setVolumes(AudioDeviceKind::Source, mono->index, {0.4f}), AudioStatus::Ok);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return witnessedMonoChanges() > monoChangesBefore; }));
    EXPECT_EQ(log.count([](const AudioChange&) { return true; }), static_cast<int>(before));
}

TEST_F(PulseAudioSystemTest, ListenersMayCallBackIntoTheAudioSystem)
{
    const AudioDeviceInfo mic = source(QStringLiteral("mic"));
    std::mutex mutex;
    // Stays empty until the request made inside the listener has returned, which is what the test
    // waits for.
    std::optional<bool> mutedSeenInListener;
    // Registered after the mutex and the optional are declared, so the guard removes the listener
    // before either goes away.
    const ScopedListener listening(*audio_, audio_->addListener([&](const AudioChange& change) {
        if (change.type == AudioChange::Type::DeviceChanged && change.index == mic.index && change.muteChanged) {
            // A blocking request made from within a change callback. It would never return if the
            // audio system called listeners with a lock held that requests need, or needed this
            // same thread to take in the reply. It is made before locking, so the polling test
            // thread is not held up by the round trip.
            const auto device = audio_->device(AudioDeviceKind::Source, mic.index);
            std::lock_guard lock(mutex);
            mutedSeenInListener = device && device->muted;
        }
    }));
    PulseAudioSystem other(optionsFor(*daemon_));
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        other.setMute(AudioDeviceKind::Source, mic.index, false);
        other.setMute(AudioDeviceKind::Source, mic.index, true);
        std::lock_guard lock(mutex);
        // Only checks that the nested request finished, not what it read: the polling loop may
        // have toggled the mute again before the listener asked.
        return mutedSeenInListener.has_value();
    }));
}

TEST_F(PulseAudioSystemTest, ServerGoneAnswersUnreachableAndComesBack)
{
    const AudioDeviceInfo mic = source(QStringLiteral("mic"));
    ChangeLog log;
    const ScopedListener listening(*audio_,
                                   audio_->addListener([&log](const AudioChange& change) { log.add(change); }));

    // The client has already made a request, so an established connection is lost here, not a
    // first attempt refused.
    daemon_->stop();
    AudioStatus status = AudioStatus::Ok;
    EXPECT_FALSE(audio_->devices(AudioDeviceKind::Source, &status).has_value());
    EXPECT_EQ(status, AudioStatus::Unreachable);
    EXPECT_EQ(audio_->setMute(AudioDeviceKind::Source, mic.index, true), AudioStatus::Unreachable);
    EXPECT_FALSE(audio_->isConnected());
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return log.has([](const AudioChange& c) { return c.type == AudioChange::Type::ConnectionLost; }); }));

    QString error;
    // `audio_` still holds the address it was given in SetUp, so the restarted server has to be
    // reachable at the same one.
    ASSERT_TRUE(daemon_->start(&error)) << error.toStdString();
    // The next request connects again.
    const auto sources = audio_->devices(AudioDeviceKind::Source, &status);
    ASSERT_TRUE(sources.has_value()) << platform::audioStatusText(status).toStdString();
    // Looked up by name because indices belong to one run of the server; the index in `mic` need
    // not hold after the restart.
    EXPECT_NE(findByName(*sources, QStringLiteral("mic")), nullptr);
    // Listeners are told, and hear events again.
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return log.has([](const AudioChange& c) { return c.type == AudioChange::Type::ConnectionRestored; }); }));
}

TEST_F(PulseAudioSystemTest, ListenerAloneReconnectsInTheBackground)
{
    ChangeLog log;
    const ScopedListener listening(*audio_,
                                   audio_->addListener([&log](const AudioChange& change) { log.add(change); }));
    // This test makes no request, so only the listener can have opened the connection. Without the
    // wait, the daemon could stop before there was a connection to lose.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return audio_->isConnected(); }));
    daemon_->stop();
    // The loss has to be noticed before the restart; otherwise the wait for a connection further
    // down could be met by the old state.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !audio_->isConnected(); }));
    QString error;
    ASSERT_TRUE(daemon_->start(&error)) << error.toStdString();
    // No request is made: the listener's connection comes back on its own.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return audio_->isConnected(); }));
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return log.has([](const AudioChange& c) { return c.type == AudioChange::Type::ConnectionRestored; }); }));
}

TEST_F(PulseAudioSystemTest, HungServerDoesNotHangTheCaller)
{
    // A client of its own, so the shortened timeout does not touch `audio_`.
    PulseAudioSystem impatient(optionsFor(*daemon_));
    // Connects before the pause, so what is tested is a reply that stays away on an existing
    // connection.
    ASSERT_TRUE(impatient.serverInfo().has_value());

    // Long enough for a normal reply and short enough that the requests below, which all run into
    // it, end quickly.
    impatient.setReplyTimeoutMs(200);
    daemon_->pause();
    AudioStatus status = AudioStatus::Ok;
    EXPECT_FALSE(impatient.devices(AudioDeviceKind::Source, &status).has_value());
    EXPECT_EQ(status, AudioStatus::Unreachable);
    // Several threads at once, none stuck.
    std::vector<std::thread> threads;
    std::atomic<int> unreachable{0};
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&] {
            // Each thread only counts its result; the total is compared once all have ended, so
            // one call that got an answer would show.
            if (!impatient.serverInfo().has_value()) {
                ++unreachable;
            }
        });
    }
    for (std::thread& thread : threads) {
        // A caller stuck in its request would hang the test here.
        thread.join();
    }
    EXPECT_EQ(unreachable.load(), 3);
    daemon_->resume();
    // Raised again before asking, since a server that has just resumed may need more than 200 ms
    // to work through what piled up.
    impatient.setReplyTimeoutMs(5000);
    EXPECT_TRUE(impatient.serverInfo().has_value()); // the same connection answers again
}

TEST_F(PulseAudioSystemTest, PluggedDevicesAndNewDefaultsAreTold)
{
    ChangeLog log;
    const ScopedListener listening(*audio_,
                                   audio_->addListener([&log](const AudioChange& change) { log.add(change); }));
    // A device added before the listener's connection exists would raise no event for it.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return audio_->isConnected(); }));

    const auto module = daemon_->addSource(QStringLiteral("usbmic"), 2);
    ASSERT_TRUE(module.has_value());
    const AudioDeviceInfo plugged = source(QStringLiteral("usbmic"));
    // Builds a predicate for one kind of event on the plugged source. `type` is captured by value
    // because it is a parameter of the outer lambda and is gone by the time the inner one runs;
    // `plugged` lives as long as the test.
    auto isEvent = [&](AudioChange::Type type) {
        return [&, type](const AudioChange& c) {
            return c.type == type && c.kind == AudioDeviceKind::Source && c.index == plugged.index;
        };
    };
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return log.has(isEvent(AudioChange::Type::DeviceAdded)); }));

    ASSERT_TRUE(daemon_->setDefaultSource(QStringLiteral("usbmic")));
    EXPECT_TRUE(testsupport::processEventsUntil(
        [&] { return log.has([](const AudioChange& c) { return c.type == AudioChange::Type::DefaultsChanged; }); }));
    EXPECT_EQ(audio_->serverInfo()->defaultSourceName, "usbmic");

    ASSERT_TRUE(daemon_->removeModule(*module));
    // The removed source can no longer be looked up by name, so the event is recognised by the
    // index read while it was plugged.
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return log.has(isEvent(AudioChange::Type::DeviceRemoved)); }));
    AudioStatus status = AudioStatus::Ok;
    EXPECT_FALSE(audio_->device(AudioDeviceKind::Source, plugged.index, &status).has_value());
    EXPECT_EQ(status, AudioStatus::NoSuchDevice);
}

TEST_F(PulseAudioSystemTest, ManyThreadsAtOnce)
{
    const AudioDeviceInfo mic = source(QStringLiteral("mic"));
    std::atomic<int> failures{0};
    std::atomic<int> events{0};
    const ScopedListener listening(*audio_, audio_->addListener([&](const AudioChange& change) {
        if (change.type == AudioChange::Type::DeviceChanged) {
            // Listeners may ask the server while other threads do too.
            if (!audio_->device(AudioDeviceKind::Source, change.index).has_value()) {
                ++failures;
            }
            ++events;
        }
    }));
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 20; ++round) {
                // thread * 20 is a multiple of 10, so the value depends on the round alone: thread
                // 1, round 7 gives 27 % 10 = 7, hence 0.7. Each thread runs through 0.0 to 0.9
                // twice.
                const float volume = static_cast<float>((thread * 20 + round) % 10) / 10.0f;
                if (audio_->setVolumes(AudioDeviceKind::Source, mic.index, {volume, volume}) != AudioStatus::Ok ||
                    !audio_->devices(AudioDeviceKind::Source).has_value()) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    // Written after all writers have joined, so nothing competes with it and the value read back
    // has to be this one.
    ASSERT_EQ(audio_->setVolumes(AudioDeviceKind::Source, mic.index, {0.55f, 0.55f}), AudioStatus::Ok);
    EXPECT_NEAR(source(QStringLiteral("mic")).channelVolumes[0], 0.55f, 1e-4);
    // Events arrive on another thread and may lag behind the requests, hence a wait instead of a
    // plain check.
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return events.load() > 0; }));
}

TEST_F(PulseAudioSystemTest, FindsTheServerTheWayDesktopsAnnounceIt)
{
    // With no address given, libpulse's own lookup applies, starting with PULSE_SERVER.
    const QByteArray saved = qgetenv("PULSE_SERVER");
    // qgetenv gives an empty array both for an unset and for an empty variable, so this flag is
    // needed to restore the right one of the two.
    const bool wasSet = qEnvironmentVariableIsSet("PULSE_SERVER");
    qputenv("PULSE_SERVER", daemon_->serverAddress().toUtf8());
    {
        // Default options carry no server address; the inner scope ends this client before the
        // variable is put back.
        PulseAudioSystem found;
        const auto server = found.serverInfo();
        ASSERT_TRUE(server.has_value());
        EXPECT_EQ(server->defaultSourceName, "mic");
    }
    if (wasSet) {
        qputenv("PULSE_SERVER", saved);
    } else {
        qunsetenv("PULSE_SERVER");
    }
}

TEST(PulseAudioSystemWithoutServer, AnswersUnreachableAtOnce)
{
    testsupport::Sandbox sandbox; // libpulse may write its cookie below the home folder
    QTemporaryDir dir;
    PulseAudioSystem::Options options;
    // The folder exists but the socket in it does not, so connecting fails at once instead of
    // running into a timeout.
    options.server = QStringLiteral("unix:") + dir.path() + QStringLiteral("/nobody-here");
    PulseAudioSystem audio(options);
    AudioStatus status = AudioStatus::Ok;
    EXPECT_FALSE(audio.serverInfo(&status).has_value());
    EXPECT_EQ(status, AudioStatus::Unreachable);
    EXPECT_EQ(audio.setMute(AudioDeviceKind::Source, 0, true), AudioStatus::Unreachable);
    // A listener on a missing server is harmless, and removable.
    const auto id = audio.addListener([](const AudioChange&) {});
    audio.removeListener(id);
    EXPECT_FALSE(audio.isConnected());
}

TEST(PulseAudioSystemWithoutServer, BackgroundRetriesLogTheOutageOnce)
{
    testsupport::Sandbox sandbox; // libpulse may write its cookie below the home folder
    std::mutex mutex;
    int connectFailures = 0;
    // The sink may be called from the audio system's thread, so the counter is guarded.
    platform::setPlatformLogSink([&](platform::PlatformLogLevel, const char*, int, const QString& message) {
        std::lock_guard lock(mutex);
        connectFailures += message.contains(QStringLiteral("cannot connect to the audio server")) ? 1 : 0;
    });
    {
        QTemporaryDir dir;
        PulseAudioSystem::Options options;
        options.server = QStringLiteral("unix:") + dir.path() + QStringLiteral("/nobody-here");
        options.reconnectIntervalMs = 5;
        PulseAudioSystem audio(options);
        // The listener is what keeps the client retrying in the background; without one, and with
        // no request made, there would be nothing to log. The id is not needed, since the client
        // ends with this block.
        audio.addListener([](const AudioChange&) {});
        // The condition is never true, so this waits the full 200 ms; at an interval of 5 ms that
        // leaves room for many attempts.
        testsupport::processEventsUntil([] { return false; }, 200); // several retries
    }
    // Reset before the captured locals go out of scope. The client is already destroyed, so the
    // counter can be read below without the lock.
    platform::setPlatformLogSink(nullptr);
    EXPECT_EQ(connectFailures, 1);
}

} // namespace
