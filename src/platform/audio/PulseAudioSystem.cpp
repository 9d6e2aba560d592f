/*
 * Talks to the PulseAudio server through one context served by libpulse's own loop thread. A
 * request from another thread goes through Impl::run, which connects if needed, starts an
 * operation and sleeps until a callback fills the request or the deadline passes. Server events go
 * the other way: they refresh the remembered devices, and the differences gather in pendingChanges
 * until a timer sends them to the listeners on a serial queue. The loop lock guards connection and
 * event state, the hub's mutex guards the listeners, and methods ending in Locked need the loop
 * lock held.
 */
#include "platform/audio/PulseAudioSystem.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// PA_VOLUME_NORM is 65536 and maps to 1.0. A boosted device reads above that: 98304 gives 1.5.
float toScalar(pa_volume_t volume)
{
    return static_cast<float>(static_cast<double>(volume) / PA_VOLUME_NORM);
}

// Clamps first, so a boost can be read but not set: 0.5 gives 32768, and 1.5 gives 65536. Rounding
// instead of truncating lets a volume read by toScalar, up to 1.0, be written back unchanged.
pa_volume_t fromScalar(float scalar)
{
    const double clamped = std::clamp(static_cast<double>(scalar), 0.0, 1.0); // NaN is caught by the caller
    return static_cast<pa_volume_t>(std::lround(clamped * PA_VOLUME_NORM));
}

std::vector<float> volumesOf(const pa_cvolume& volume)
{
    std::vector<float> volumes;
    // `values` is an array of fixed size, and only its first `channels` entries mean anything.
    for (std::uint8_t channel = 0; channel < volume.channels; ++channel) {
        volumes.push_back(toScalar(volume.values[channel]));
    }
    return volumes;
}

AudioDeviceInfo deviceFrom(const pa_source_info& info)
{
    AudioDeviceInfo device;
    device.kind = AudioDeviceKind::Source;
    device.index = info.index;
    device.name = QString::fromUtf8(info.name);
    device.description = QString::fromUtf8(info.description);
    // A source that does not record a sink carries PA_INVALID_INDEX here.
    device.isMonitor = info.monitor_of_sink != PA_INVALID_INDEX;
    device.muted = info.mute != 0;
    device.channelVolumes = volumesOf(info.volume);
    return device;
}

// Leaves isMonitor at its default of false, since only sources can be monitors.
AudioDeviceInfo deviceFrom(const pa_sink_info& info)
{
    AudioDeviceInfo device;
    device.kind = AudioDeviceKind::Sink;
    device.index = info.index;
    device.name = QString::fromUtf8(info.name);
    device.description = QString::fromUtf8(info.description);
    device.muted = info.mute != 0;
    device.channelVolumes = volumesOf(info.volume);
    return device;
}

// Sorts libpulse errors by what the caller can do about them. Broken or missing connections become
// Unreachable, an unknown index becomes NoSuchDevice, and any other code, such as a denied access,
// counts as a refusal by the server.
AudioStatus statusFromError(int error)
{
    switch (error) {
        case PA_OK:
            return AudioStatus::Ok;
        case PA_ERR_NOENTITY:
            return AudioStatus::NoSuchDevice;
        case PA_ERR_CONNECTIONREFUSED:
        case PA_ERR_CONNECTIONTERMINATED:
        case PA_ERR_TIMEOUT:
        case PA_ERR_KILLED:
        case PA_ERR_BADSTATE:
            return AudioStatus::Unreachable;
        default:
            return AudioStatus::Rejected;
    }
}

// devices() appends an "s" to this word for its log text, so it has to stay a noun with a regular
// plural.
QString kindText(AudioDeviceKind kind)
{
    return kind == AudioDeviceKind::Source ? QStringLiteral("source") : QStringLiteral("sink");
}

// The registered listeners. Shared with the tasks queued for delivery, so that a task that runs
// after the audio system is gone finds the hub empty instead of a dangling object.
struct ListenerHub {
    // Recursive, because a listener may add or remove listeners while deliver() holds the mutex on
    // the same thread.
    std::recursive_mutex mutex; // held while a listener runs, so removal waits for it
    std::map<AudioSystem::ListenerId, AudioSystem::Listener> listeners;

    // Gives each change to the listeners in the order of their ids. The ids are copied first, so
    // that a listener can alter the map without breaking the iteration. They are copied anew for
    // each change, so a listener added during the first change of a batch already receives the
    // second.
    void deliver(const std::vector<AudioChange>& changes)
    {
        std::lock_guard lock(mutex);
        for (const AudioChange& change : changes) {
            std::vector<AudioSystem::ListenerId> ids;
            for (const auto& entry : listeners) {
                ids.push_back(entry.first);
            }
            for (AudioSystem::ListenerId id : ids) {
                const auto found = listeners.find(id);
                if (found == listeners.end()) {
                    continue; // removed by an earlier listener of this batch
                }
                // A copy, so that a listener that removes itself does not destroy what is running.
                const AudioSystem::Listener listener = found->second;
                listener(change);
            }
        }
    }
};

// Holds the main loop's lock for a scope.
class LoopLock {
public:
    // Must not be taken around code that waits for the loop thread in any way other than
    // pa_threaded_mainloop_wait, which gives the lock up while it sleeps.
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

// What a waiting request shares with its libpulse callback. Lives on the requester's stack: the
// request is cancelled under the loop lock before the frame goes away, so no callback can reach
// it afterwards.
struct Request {
    pa_threaded_mainloop* loop = nullptr;
    bool finished = false;
    int error = PA_OK;

    // Runs in a libpulse callback, where the loop lock is held, so the waiting thread sees both
    // fields set when it wakes. The 0 means that the loop thread does not wait for the signal to
    // be accepted.
    void finish(int errorCode)
    {
        error = errorCode;
        finished = true;
        pa_threaded_mainloop_signal(loop, 0);
    }
};

struct ServerRequest : Request {
    AudioServerInfo info;
};

struct DeviceListRequest : Request {
    std::vector<AudioDeviceInfo> devices;
};

// libpulse calls this once per device with `eol` 0 and then once more to end the list. Two sinks
// thus give three calls, and only the last one finishes the request. A negative `eol` reports a
// failure, and the reason must be fetched from the context at that moment.
template <typename Info>
void collectDevice(pa_context* context, const Info* info, int eol, void* userdata)
{
    auto* request = static_cast<DeviceListRequest*>(userdata);
    if (eol < 0) {
        request->finish(pa_context_errno(context));
    } else if (eol > 0) {
        request->finish(PA_OK);
    } else if (info != nullptr) {
        request->devices.push_back(deviceFrom(*info));
    }
}

void collectServer(pa_context* context, const pa_server_info* info, void* userdata)
{
    auto* request = static_cast<ServerRequest*>(userdata);
    if (info == nullptr) {
        request->finish(pa_context_errno(context));
        return;
    }
    // The strings belong to libpulse and last only for the callback, so they are converted into
    // owned text here.
    request->info.defaultSourceName = QString::fromUtf8(info->default_source_name);
    request->info.defaultSinkName = QString::fromUtf8(info->default_sink_name);
    request->finish(PA_OK);
}

// Serves the requests that change something and return no data. `success` is only a flag, so the
// reason for a failure comes from the context.
void collectSuccess(pa_context* context, int success, void* userdata)
{
    static_cast<Request*>(userdata)->finish(success ? PA_OK : pa_context_errno(context));
}

// Only raises the flag and wakes the sleeper. The timer itself is freed by waitLocked, on whose
// stack the pair lives.
void flagTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata)
{
    auto* flag = static_cast<std::pair<pa_threaded_mainloop*, bool>*>(userdata);
    flag->second = true;
    pa_threaded_mainloop_signal(flag->first, 0);
}

// Gives an absolute wall-clock time, which is what libpulse timers take. A negative delay counts
// as zero, because the cast to the unsigned pa_usec_t would turn it into an enormous wait.
timeval timeFromNow(std::int64_t delayMs)
{
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, static_cast<pa_usec_t>(std::max<std::int64_t>(delayMs, 0)) * PA_USEC_PER_MSEC);
    return when;
}

} // namespace

// Upper bound of the growing retry delay, unless the configured interval is longer still.
constexpr int kMaxReconnectDelayMs = 30000;

// Holds the connection and the event state. The libpulse callbacks and timers carry a raw pointer
// to this object, so it must keep its address and outlive the loop thread; the destructor sees to
// the second by stopping that thread.
struct PulseAudioSystem::Impl {
    Options options;
    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;

    // Everything below up to `pendingChanges` belongs to the loop lock.
    pa_context* context = nullptr;
    bool contextWasReady = false; // the current context reached the ready state
    bool connectionLost = false;  // an earlier context was ready and then failed
    // Set once by the destructor. It keeps new connections and timers from being started while the
    // old ones are being removed.
    bool shuttingDown = false;
    pa_time_event* reconnectTimer = nullptr;
    pa_time_event* flushTimer = nullptr;
    int reconnectDelayMs = 0;
    bool failureLogged = false; // the server's absence was logged since the last connection
    // Last known state of every device, to tell listeners what changed.
    std::map<std::pair<AudioDeviceKind, std::uint32_t>, AudioDeviceInfo> knownDevices;
    // Empty until the first answer, so that learning the defaults after connecting is not reported
    // as a change.
    std::optional<AudioServerInfo> knownServer;
    std::vector<AudioChange> pendingChanges;

    bool loopRunning = false; // without its thread nothing would ever answer
    // This and the next atomics are used without the loop lock, for instance by
    // setReplyTimeoutMs() and isConnected().
    std::atomic<int> replyTimeoutMs{0};
    std::atomic<bool> connected{false};
    // Kept beside the hub's map so that the loop thread can ask whether anyone listens without
    // taking the hub's mutex. A listener may hold that mutex while it waits for an answer from
    // this very loop thread.
    std::atomic<int> listenerCount{0};
    std::atomic<ListenerId> nextListenerId{1};
    std::shared_ptr<ListenerHub> hub = std::make_shared<ListenerHub>();
    // Serial, so that batches reach the listeners one after another and in the order they were
    // flushed.
    std::shared_ptr<DispatchQueue> listenerQueue = DispatchQueue::createSerial(QStringLiteral("com.kestrova.audio"));

    explicit Impl(Options opts) : options(std::move(opts))
    {
        reconnectDelayMs = std::max(options.reconnectIntervalMs, 1);
        replyTimeoutMs = options.replyTimeoutMs;
        loop = pa_threaded_mainloop_new();
        api = pa_threaded_mainloop_get_api(loop);
        pa_threaded_mainloop_set_name(loop, "kestrova-pulse");
        // A failed start does not throw. The object stays usable, but run() then answers
        // Unreachable and addListener() does not connect.
        loopRunning = pa_threaded_mainloop_start(loop) >= 0;
        if (!loopRunning) {
            PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("Audio: cannot start the PulseAudio client thread"));
        }
    }

    ~Impl()
    {
        {
            // First the listeners: this waits for one that is running (it may still be making
            // requests, which need the loop), and keeps queued batches from reaching anyone.
            std::lock_guard lock(hub->mutex);
            hub->listeners.clear();
            listenerCount = 0;
        }
        {
            // Taken only after the hub's mutex has been released. From here the loop thread cannot
            // run callbacks until the timers and the context are gone.
            LoopLock lock(loop);
            shuttingDown = true;
            if (reconnectTimer != nullptr) {
                api->time_free(reconnectTimer);
                reconnectTimer = nullptr;
            }
            if (flushTimer != nullptr) {
                api->time_free(flushTimer);
                flushTimer = nullptr;
            }
            dropContextLocked();
        }
        if (loopRunning) {
            // The loop lock was released at the end of the scope above. Stopping joins the loop
            // thread, which needs that lock to finish, so holding it here would hang.
            pa_threaded_mainloop_stop(loop);
        }
        pa_threaded_mainloop_free(loop);
    }

    // ---- connection -------------------------------------------------------------------------

    void dropContextLocked()
    {
        if (context == nullptr) {
            return;
        }
        // The callbacks go first because disconnecting changes the context's state. onContextState
        // would otherwise take a deliberate drop for an outage, announce a lost connection and
        // plan a retry.
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
        contextWasReady = false;
        connected = false;
    }

    // Starts connecting unless a connection is up or under way. Never waits.
    void startConnectLocked()
    {
        if (shuttingDown) {
            return;
        }
        if (context != nullptr) {
            if (PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
                return;
            }
            // Only a failed or terminated context is replaced: its operations are all cancelled.
            dropContextLocked();
        }
        const QByteArray name = options.clientName.toUtf8();
        context = pa_context_new(api, name.constData());
        if (context == nullptr) {
            PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("Audio: cannot create a PulseAudio context"));
            return;
        }
        // Both callbacks are set before connecting, so that no state change can be missed.
        pa_context_set_state_callback(context, &Impl::onContextState, this);
        pa_context_set_subscribe_callback(context, &Impl::onServerEvent, this);
        const QByteArray server = options.server.toUtf8();
        // An empty server name is passed as null, which makes libpulse pick its default server,
        // and the flag keeps it from starting one. A result of zero or more means only that
        // connecting has begun; how it ends arrives in onContextState.
        if (pa_context_connect(context, server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN,
                               nullptr) < 0) {
            // Logged once per outage: the background retries would otherwise fill the log.
            logUnreachableLocked(QStringLiteral("Audio: cannot connect to the audio server: %1")
                                     .arg(QString::fromUtf8(pa_strerror(pa_context_errno(context)))));
            dropContextLocked();
            scheduleReconnectLocked();
        }
    }

    // Plans one background retry. It does nothing when a retry is already planned or when nobody
    // listens: without listeners no events are needed, and the next request connects by itself.
    void scheduleReconnectLocked()
    {
        if (shuttingDown || reconnectTimer != nullptr || listenerCount.load() == 0) {
            return;
        }
        // The current delay is used before it is doubled. An interval of 1000 ms gives waits of
        // 1000, 2000, 4000, 8000 and 16000 ms, then 30000 ms from there on. An interval of 60000
        // ms stays at 60000.
        const timeval when = timeFromNow(reconnectDelayMs);
        reconnectTimer = api->time_new(api, &when, &Impl::onReconnectTimer, this);
        // Back off while the server stays away; a request still tries at once.
        reconnectDelayMs = std::min(reconnectDelayMs * 2, std::max(options.reconnectIntervalMs, kMaxReconnectDelayMs));
    }

    static void onReconnectTimer(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        // The fired timer is freed and forgotten before connecting, because an attempt that fails
        // at once calls scheduleReconnectLocked, which refuses while reconnectTimer is set.
        api->time_free(event);
        self->reconnectTimer = nullptr;
        // The last listener may have left while the timer ran.
        if (self->listenerCount.load() > 0) {
            self->startConnectLocked();
        }
    }

    // Called by the loop thread with its lock held. The steps between connecting and ready change
    // no state here and only wake the waiting threads. A failed context is left in place, and
    // startConnectLocked replaces it on the next attempt.
    static void onContextState(pa_context* context, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY) {
            self->contextWasReady = true;
            self->connected = true;
            self->failureLogged = false;
            self->reconnectDelayMs = self->options.reconnectIntervalMs;
            self->onReadyLocked();
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            // Only a connection that had been ready can be lost. A retry that is refused therefore
            // tells the listeners nothing and is not announced as another outage.
            if (self->contextWasReady) {
                self->failureLogged = false; // a new outage: said once again
                self->logUnreachableLocked(QStringLiteral("Audio: lost the connection to the audio server: %1")
                                               .arg(QString::fromUtf8(pa_strerror(pa_context_errno(context)))));
                self->connectionLost = true;
                self->queueChangeLocked({AudioChange::Type::ConnectionLost});
            }
            self->contextWasReady = false;
            self->connected = false;
            // A restarted server hands out device indexes anew, so old entries could be compared
            // with unrelated devices. Starting empty also makes the first reading after a
            // reconnect a silent one.
            self->knownDevices.clear();
            self->knownServer.reset();
            self->scheduleReconnectLocked();
        }
        // Wakes requests waiting for the connection, and those whose operations were cancelled.
        pa_threaded_mainloop_signal(self->loop, 0);
    }

    void onReadyLocked()
    {
        // Sent only after a ConnectionLost, so the very first connection is not announced as
        // restored.
        if (connectionLost) {
            connectionLost = false;
            PLATFORM_LOG(PlatformLogLevel::Info, QStringLiteral("Audio: connected to the audio server again"));
            queueChangeLocked({AudioChange::Type::ConnectionRestored});
        }
        // Subscribes before asking for the lists, so that a change made between the two still
        // produces an event.
        const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SINK |
                                                              PA_SUBSCRIPTION_MASK_SERVER);
        unrefOperation(pa_context_subscribe(context, mask, nullptr, nullptr));
        // Learn the current state quietly, so that later events can say what changed.
        unrefOperation(pa_context_get_source_info_list(context, &Impl::onDeviceInfo<pa_source_info>, this));
        unrefOperation(pa_context_get_sink_info_list(context, &Impl::onDeviceInfo<pa_sink_info>, this));
        unrefOperation(pa_context_get_server_info(context, &Impl::onServerInfo, this));
    }

    // Gives up this side's reference only. The operation goes on and its callback still runs.
    // libpulse returns null when the request could not be sent, and unref does not accept null.
    static void unrefOperation(pa_operation* operation)
    {
        if (operation != nullptr) {
            pa_operation_unref(operation);
        }
    }

    // ---- events -----------------------------------------------------------------------------

    static void onServerEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                              void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        // One value packs two facts: the facility says what the event is about, and the type says
        // whether it is new, changed or removed.
        const unsigned facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const unsigned what = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
            // The event does not say which default changed, so both are read again and
            // onServerInfo compares them.
            unrefOperation(pa_context_get_server_info(context, &Impl::onServerInfo, self));
            return;
        }
        if (facility != PA_SUBSCRIPTION_EVENT_SOURCE && facility != PA_SUBSCRIPTION_EVENT_SINK) {
            return;
        }
        const AudioDeviceKind kind =
            facility == PA_SUBSCRIPTION_EVENT_SOURCE ? AudioDeviceKind::Source : AudioDeviceKind::Sink;
        // A removed device can no longer be queried, so its entry is dropped and the change is
        // queued straight away.
        if (what == PA_SUBSCRIPTION_EVENT_REMOVE) {
            self->knownDevices.erase({kind, index});
            self->queueChangeLocked({AudioChange::Type::DeviceRemoved, kind, index});
            return;
        }
        // A new device is announced at once and is still queried below. Its volumes become the
        // baseline for later comparisons, and as no entry exists yet, that answer queues no
        // DeviceChanged.
        if (what == PA_SUBSCRIPTION_EVENT_NEW) {
            self->queueChangeLocked({AudioChange::Type::DeviceAdded, kind, index});
        }
        // The event carries only an index, so the values have to be fetched before anything can be
        // compared.
        if (kind == AudioDeviceKind::Source) {
            unrefOperation(
                pa_context_get_source_info_by_index(context, index, &Impl::onDeviceInfo<pa_source_info>, self));
        } else {
            unrefOperation(pa_context_get_sink_info_by_index(context, index, &Impl::onDeviceInfo<pa_sink_info>, self));
        }
    }

    template <typename Info>
    static void onDeviceInfo(pa_context*, const Info* info, int eol, void* userdata)
    {
        // The end marker and failures are passed over. If a device vanishes before the answer
        // comes, no entry is made for it.
        if (eol == 0 && info != nullptr) {
            static_cast<Impl*>(userdata)->updateDeviceLocked(deviceFrom(*info));
        }
    }

    static void onServerInfo(pa_context*, const pa_server_info* info, void* userdata)
    {
        if (info == nullptr) {
            return;
        }
        auto* self = static_cast<Impl*>(userdata);
        AudioServerInfo current{QString::fromUtf8(info->default_source_name),
                                QString::fromUtf8(info->default_sink_name)};
        // The first answer after connecting has nothing to be compared with and is only
        // remembered.
        if (self->knownServer && (self->knownServer->defaultSourceName != current.defaultSourceName ||
                                  self->knownServer->defaultSinkName != current.defaultSinkName)) {
            self->queueChangeLocked({AudioChange::Type::DefaultsChanged});
        }
        self->knownServer = std::move(current);
    }

    // Compares a fresh description with the remembered one and queues only differences in volume
    // or mute. If just the mute flips, the change carries muteChanged true and volumeChanged
    // false; a new description text alone queues nothing. The exact float comparison works because
    // both sides come from the same integer conversion.
    void updateDeviceLocked(AudioDeviceInfo device)
    {
        const auto key = std::make_pair(device.kind, device.index);
        const auto found = knownDevices.find(key);
        if (found != knownDevices.end()) {
            AudioChange change{AudioChange::Type::DeviceChanged, device.kind, device.index};
            change.volumeChanged = found->second.channelVolumes != device.channelVolumes;
            change.muteChanged = found->second.muted != device.muted;
            if (change.volumeChanged || change.muteChanged) {
                queueChangeLocked(change);
            }
        }
        // Stored in each case, so that the next event is compared with this state and not with an
        // older one.
        knownDevices[key] = std::move(device);
    }

    // Merges a change into a queued one of the same type, kind and index. Two volume steps and a
    // mute of one sink within the window give a single DeviceChanged with both flags set, at the
    // place in the batch where the first step stood.
    void queueChangeLocked(const AudioChange& change)
    {
        if (listenerCount.load() == 0) {
            return;
        }
        const auto same = std::find_if(pendingChanges.begin(), pendingChanges.end(), [&](const AudioChange& queued) {
            return queued.type == change.type && queued.kind == change.kind && queued.index == change.index;
        });
        if (same != pendingChanges.end()) {
            same->volumeChanged = same->volumeChanged || change.volumeChanged;
            same->muteChanged = same->muteChanged || change.muteChanged;
        } else {
            pendingChanges.push_back(change);
        }
        // The first change of a batch starts the timer and later ones do not restart it. A volume
        // slider in steady motion is therefore reported once per window instead of being put off
        // until it rests.
        if (flushTimer == nullptr && !shuttingDown) {
            const timeval when = timeFromNow(options.coalesceWindowMs);
            flushTimer = api->time_new(api, &when, &Impl::onFlushTimer, this);
        }
    }

    static void onFlushTimer(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        api->time_free(event);
        // Cleared so that the next change can start a timer of its own.
        self->flushTimer = nullptr;
        std::vector<AudioChange> batch = std::move(self->pendingChanges);
        // A moved-from vector has unspecified content, so it is emptied explicitly before new
        // changes are added.
        self->pendingChanges.clear();
        if (batch.empty()) {
            return;
        }
        // Listeners run on their own thread: they may call back into this object, which needs
        // the loop thread free to answer.
        self->listenerQueue->async([hub = self->hub, batch = std::move(batch)] { hub->deliver(batch); });
    }

    // ---- requests ---------------------------------------------------------------------------

    // Waits (loop lock held) until `finished()` holds, the deadline passes or the connection
    // breaks. The loop thread releases the lock while it waits.
    bool waitLocked(const std::function<bool()>& finished, pa_operation* operation, const timeval& deadline)
    {
        // The timer callback writes to this local pair, so the timer has to be freed before the
        // function returns.
        std::pair<pa_threaded_mainloop*, bool> timedOut{loop, false};
        pa_time_event* timer = api->time_new(api, &deadline, &flagTimeout, &timedOut);
        bool done = false;
        for (;;) {
            // Tested before the timeout, so that an answer arriving together with the deadline
            // still counts.
            if (finished()) {
                done = true;
                break;
            }
            // The operation ended without finishing the request, as happens when the connection
            // breaks and libpulse cancels it.
            if (operation != nullptr && pa_operation_get_state(operation) != PA_OPERATION_RUNNING) {
                break;
            }
            if (context == nullptr || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) || timedOut.second) {
                break;
            }
            // All waiting threads share one signal, so a wake-up may be meant for another request.
            // That is why the conditions are tested again in a loop.
            pa_threaded_mainloop_wait(loop);
        }
        api->time_free(timer);
        return done;
    }

    // The audio server being away is said once, as a warning, until it is back (failureLogged is
    // cleared when the connection is ready); every request of the outage would repeat it.
    void logUnreachableLocked(const QString& line)
    {
        if (!failureLogged) {
            failureLogged = true;
            PLATFORM_LOG(PlatformLogLevel::Warn, line);
        }
    }

    // Starts a connection if there is none and waits for it to become ready. A connection already
    // up passes at once, since waitLocked tests its condition before it sleeps.
    bool ensureReadyLocked(const timeval& deadline)
    {
        startConnectLocked();
        if (context == nullptr) {
            return false;
        }
        waitLocked([this] { return pa_context_get_state(context) == PA_CONTEXT_READY; }, nullptr, deadline);
        return context != nullptr && pa_context_get_state(context) == PA_CONTEXT_READY;
    }

    // Sends one request and waits for its answer.
    AudioStatus run(Request& request, const QString& what, const std::function<pa_operation*(pa_context*)>& start)
    {
        // Without the loop thread no callback would come and no timer would fire, so the wait
        // would never end.
        if (!loopRunning) {
            return AudioStatus::Unreachable;
        }
        // The loop thread would be waiting for an answer that only it can deliver. Listeners are
        // not affected, since they run on their own queue.
        if (pa_threaded_mainloop_in_thread(loop)) {
            PLATFORM_LOG(PlatformLogLevel::Error,
                         QStringLiteral("Audio: %1 requested from the audio client thread; refused").arg(what));
            return AudioStatus::Unreachable;
        }
        request.loop = loop;
        LoopLock lock(loop);
        // One deadline covers both connecting and the answer. With a timeout of 5000 ms, a
        // connection that takes 2000 ms leaves 3000 ms for the reply.
        const timeval deadline = timeFromNow(replyTimeoutMs.load());
        if (!ensureReadyLocked(deadline)) {
            logUnreachableLocked(QStringLiteral("Audio: %1 failed: no connection to the audio server").arg(what));
            return AudioStatus::Unreachable;
        }
        // The loop lock is held from here until the wait gives it up, so the callback cannot run
        // before this thread is ready for it.
        pa_operation* operation = start(context);
        if (operation == nullptr) {
            const int error = pa_context_errno(context);
            PLATFORM_LOG(PlatformLogLevel::Error,
                         QStringLiteral("Audio: %1 failed: %2").arg(what, QString::fromUtf8(pa_strerror(error))));
            return statusFromError(error);
        }
        // The result is not needed: request.finished tells an answer from a timeout or a broken
        // connection.
        waitLocked([&request] { return request.finished; }, operation, deadline);
        if (!request.finished && pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
            pa_operation_cancel(operation); // its callback can no longer reach `request`
        }
        // Gives up the reference returned by `start`, whether the operation was answered,
        // cancelled or broken off.
        pa_operation_unref(operation);
        if (!request.finished) {
            logUnreachableLocked(QStringLiteral("Audio: %1 failed: the audio server did not answer").arg(what));
            return AudioStatus::Unreachable;
        }
        // The server did answer, so this concerns the one request and is logged each time, unlike
        // an outage.
        if (request.error != PA_OK) {
            const AudioStatus status = statusFromError(request.error);
            // A missing device is an ordinary answer (it was unplugged); the caller decides.
            if (status != AudioStatus::NoSuchDevice) {
                PLATFORM_LOG(
                    PlatformLogLevel::Error,
                    QStringLiteral("Audio: %1 failed: %2").arg(what, QString::fromUtf8(pa_strerror(request.error))));
            }
            return status;
        }
        return AudioStatus::Ok;
    }
};

PulseAudioSystem::PulseAudioSystem() : PulseAudioSystem(Options{}) {}

PulseAudioSystem::PulseAudioSystem(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

PulseAudioSystem::~PulseAudioSystem() = default;

// Takes effect for requests started afterwards; one already waiting keeps its deadline. Negative
// values become 0, which leaves no time to wait for an answer.
void PulseAudioSystem::setReplyTimeoutMs(int timeoutMs)
{
    impl_->replyTimeoutMs = std::max(timeoutMs, 0);
}

// Reports the last state seen by the loop thread without taking its lock, so it neither waits nor
// starts a connection, and the answer may be outdated by the time it is used.
bool PulseAudioSystem::isConnected() const
{
    return impl_->connected.load();
}

std::optional<AudioServerInfo> PulseAudioSystem::serverInfo(AudioStatus* status)
{
    ServerRequest request;
    // The callback writes into the local `request`, which works because run() returns only when
    // the operation has ended or been cancelled.
    const AudioStatus result = impl_->run(request, QStringLiteral("reading the server defaults"), [&](pa_context* c) {
        return pa_context_get_server_info(c, &collectServer, &request);
    });
    if (status != nullptr) {
        *status = result;
    }
    if (result != AudioStatus::Ok) {
        return std::nullopt;
    }
    return request.info;
}

std::optional<std::vector<AudioDeviceInfo>> PulseAudioSystem::devices(AudioDeviceKind kind, AudioStatus* status)
{
    DeviceListRequest request;
    const AudioStatus result =
        impl_->run(request, QStringLiteral("listing the %1s").arg(kindText(kind)), [&](pa_context* c) {
            return kind == AudioDeviceKind::Source
                       ? pa_context_get_source_info_list(c, &collectDevice<pa_source_info>, &request)
                       : pa_context_get_sink_info_list(c, &collectDevice<pa_sink_info>, &request);
        });
    if (status != nullptr) {
        *status = result;
    }
    if (result != AudioStatus::Ok) {
        return std::nullopt;
    }
    // Moved explicitly, because returning a member of a local object would otherwise copy the
    // whole list.
    return std::move(request.devices);
}

std::optional<AudioDeviceInfo> PulseAudioSystem::device(AudioDeviceKind kind, std::uint32_t index, AudioStatus* status)
{
    // libpulse answers a query by index through the same list callback, with at most one device
    // before the end marker, so the list request serves here as well.
    DeviceListRequest request;
    AudioStatus result =
        impl_->run(request, QStringLiteral("reading %1 %2").arg(kindText(kind)).arg(index), [&](pa_context* c) {
            return kind == AudioDeviceKind::Source
                       ? pa_context_get_source_info_by_index(c, index, &collectDevice<pa_source_info>, &request)
                       : pa_context_get_sink_info_by_index(c, index, &collectDevice<pa_sink_info>, &request);
        });
    // Covers a list that ends normally without a device. It also guarantees that front() below has
    // an element to return.
    if (result == AudioStatus::Ok && request.devices.empty()) {
        result = AudioStatus::NoSuchDevice;
    }
    if (status != nullptr) {
        *status = result;
    }
    if (result != AudioStatus::Ok) {
        return std::nullopt;
    }
    return request.devices.front();
}

AudioStatus PulseAudioSystem::setVolumes(AudioDeviceKind kind, std::uint32_t index,
                                         const std::vector<float>& channelVolumes)
{
    // Refuses what the steps below cannot take: pa_cvolume has room for PA_CHANNELS_MAX channels,
    // and a NaN would pass through the clamp unchanged and has no defined rounding. Whether the
    // count matches the device is left to the server to judge.
    if (channelVolumes.empty() || channelVolumes.size() > PA_CHANNELS_MAX ||
        std::any_of(channelVolumes.begin(), channelVolumes.end(), [](float v) { return std::isnan(v); })) {
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("Audio: refused to set %1 volumes on %2 %3")
                                                  .arg(channelVolumes.size())
                                                  .arg(kindText(kind))
                                                  .arg(index));
        return AudioStatus::Rejected;
    }
    pa_cvolume volume;
    pa_cvolume_init(&volume);
    volume.channels = static_cast<std::uint8_t>(channelVolumes.size());
    for (std::size_t channel = 0; channel < channelVolumes.size(); ++channel) {
        // Each channel is clamped by itself: 0.5 and 2.0 become 32768 and 65536.
        volume.values[channel] = fromScalar(channelVolumes[channel]);
    }
    // The base type is enough, since the only answer is success or an error.
    Request request;
    return impl_->run(
        request, QStringLiteral("setting the volume of %1 %2").arg(kindText(kind)).arg(index), [&](pa_context* c) {
            return kind == AudioDeviceKind::Source
                       ? pa_context_set_source_volume_by_index(c, index, &volume, &collectSuccess, &request)
                       : pa_context_set_sink_volume_by_index(c, index, &volume, &collectSuccess, &request);
        });
}

AudioStatus PulseAudioSystem::setMute(AudioDeviceKind kind, std::uint32_t index, bool muted)
{
    Request request;
    return impl_->run(
        request, QStringLiteral("setting the mute of %1 %2").arg(kindText(kind)).arg(index), [&](pa_context* c) {
            return kind == AudioDeviceKind::Source
                       ? pa_context_set_source_mute_by_index(c, index, muted ? 1 : 0, &collectSuccess, &request)
                       : pa_context_set_sink_mute_by_index(c, index, muted ? 1 : 0, &collectSuccess, &request);
        });
}

AudioSystem::ListenerId PulseAudioSystem::addListener(Listener listener)
{
    // Ids start at 1 and only grow, so the id of a removed listener is not given to a later one.
    const ListenerId id = impl_->nextListenerId++;
    {
        // The mutex is released at the end of this scope, before the loop lock is taken below. A
        // connection attempt thus does not hold up deliveries to other listeners.
        std::lock_guard lock(impl_->hub->mutex);
        impl_->hub->listeners.emplace(id, std::move(listener));
    }
    // Counted before connecting, because changes are discarded and retries are not planned while
    // the count is zero.
    ++impl_->listenerCount;
    if (impl_->loopRunning && !pa_threaded_mainloop_in_thread(impl_->loop)) {
        // Connect in the background so that events flow even before the first request.
        LoopLock lock(impl_->loop);
        impl_->startConnectLocked();
    }
    return id;
}

void PulseAudioSystem::removeListener(ListenerId id)
{
    // Waits for a delivery running on another thread. Called from inside a listener, it goes
    // straight through, since the mutex is recursive.
    std::lock_guard lock(impl_->hub->mutex);
    // An unknown id or a second removal erases nothing and must leave the count alone, or it would
    // fall below the number of registered listeners.
    if (impl_->hub->listeners.erase(id) > 0) {
        --impl_->listenerCount;
    }
}

} // namespace platform
