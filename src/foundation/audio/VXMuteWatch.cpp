#include "foundation/audio/VXMuteWatch.h"

#include "foundation/audio/VXAudioMixer.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/AppContext.h"
#include "platform/core/DispatchQueue.h"

#include <map>
#include <mutex>
#include <vector>

// The subscribers, shared with their subscriptions (which may outlive the watch).
struct VXMuteWatch::Subscription::State {
    std::mutex mutex;
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, QueueStep> queueSteps;
    std::map<std::uint64_t, Apply> observers;

    void remove(std::uint64_t id)
    {
        QueueStep step;
        Apply apply;
        {
            std::lock_guard lock(mutex);
            if (auto found = queueSteps.find(id); found != queueSteps.end()) {
                step = std::move(found->second);
                queueSteps.erase(found);
            }
            if (auto found = observers.find(id); found != observers.end()) {
                apply = std::move(found->second);
                observers.erase(found);
            }
        }
        // The closures go outside the lock: they may hold what subscribes again.
    }
};

struct VXMuteWatch::State {
    std::shared_ptr<platform::DispatchQueue> queue;
    StateReader reader;
    std::weak_ptr<Subscription::State> subscribers;
    std::mutex mutex;
    bool pending = false;
    bool watching = false; // main thread
    VXAudioListenerBlock listener;

    bool mutedNow() const { return reader ? reader() : VXAudioMixer::getAllInputDeviceIsMute(); }

    // Queues one round unless one is already waiting to run.
    static void schedule(const std::weak_ptr<State>& weak)
    {
        auto state = weak.lock();
        if (!state) {
            return;
        }
        {
            std::lock_guard lock(state->mutex);
            if (state->pending) {
                return;
            }
            state->pending = true;
        }
        state->queue->async([weak] {
            if (auto alive = weak.lock()) {
                alive->run();
            }
        });
    }

    void run()
    {
        {
            std::lock_guard lock(mutex);
            pending = false;
        }
        const bool muted = mutedNow();
        const std::shared_ptr<Subscription::State> listeners = subscribers.lock();
        if (!listeners) {
            return;
        }
        std::vector<QueueStep> steps;
        {
            std::lock_guard lock(listeners->mutex);
            for (const auto& [id, step] : listeners->queueSteps) {
                steps.push_back(step);
            }
        }
        for (const QueueStep& step : steps) {
            step(muted);
        }
        platform::DispatchQueue::main().async([weakListeners = subscribers, muted] {
            const std::shared_ptr<Subscription::State> alive = weakListeners.lock();
            if (!alive) {
                return;
            }
            std::vector<Apply> observers;
            {
                std::lock_guard lock(alive->mutex);
                for (const auto& [id, apply] : alive->observers) {
                    observers.push_back(apply);
                }
            }
            for (const Apply& apply : observers) {
                apply(muted);
            }
        });
    }
};

VXMuteWatch::Subscription::~Subscription()
{
    reset();
}

VXMuteWatch::Subscription::Subscription(Subscription&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0))
{
}

VXMuteWatch::Subscription& VXMuteWatch::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        reset();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void VXMuteWatch::Subscription::reset()
{
    if (auto state = state_.lock()) {
        state->remove(id_);
    }
    state_.reset();
    id_ = 0;
}

VXMuteWatch::VXMuteWatch(std::shared_ptr<platform::DispatchQueue> queue, StateReader reader)
    : state_(std::make_shared<State>()), subscribers_(std::make_shared<Subscription::State>())
{
    state_->queue = std::move(queue);
    state_->reader = std::move(reader);
    state_->subscribers = subscribers_;
}

VXMuteWatch::~VXMuteWatch() = default;

std::shared_ptr<VXMuteWatch> VXMuteWatch::shared()
{
    return platform::AppContext::current().get<VXMuteWatch>([] {
        // The device layer's serial queue: the mute state is read in step with the control
        // buttons' sync, which runs there too.
        return std::make_shared<VXMuteWatch>(platform::DispatchQueue::sharedSerial(QStringLiteral("hid_queue")));
    });
}

bool VXMuteWatch::start()
{
    if (state_->watching) {
        return true;
    }
    const AudioObjectID input = VXAudioMixer::getDefaultDeviceID(true);
    if (input == kAudioObjectUnknown) {
        VX_LOG_INFO("mute watch: no default input device, the status icon stays as it is");
        return false;
    }
    // The audio layer keeps the listener for the life of the process; it holds the watch only
    // weakly, so changes after the watch has gone do nothing.
    std::weak_ptr<State> weak = state_;
    auto listener = std::make_shared<VXAudioObjectPropertyListener>(
        [weak](std::uint32_t, const std::vector<VXAudioPropertyAddress>&) { State::schedule(weak); });
    VXAudioMixer mixer;
    if (mixer.listenInputDevice(input, listener) != kAudioHardwareNoError) {
        return false;
    }
    state_->listener = std::move(listener);
    state_->watching = true;
    return true;
}

bool VXMuteWatch::isWatching() const
{
    return state_->watching;
}

VXMuteWatch::Subscription VXMuteWatch::addQueueStep(QueueStep step)
{
    std::lock_guard lock(subscribers_->mutex);
    const std::uint64_t id = subscribers_->nextId++;
    subscribers_->queueSteps.emplace(id, std::move(step));
    return Subscription(subscribers_, id);
}

VXMuteWatch::Subscription VXMuteWatch::addObserver(Apply apply)
{
    std::lock_guard lock(subscribers_->mutex);
    const std::uint64_t id = subscribers_->nextId++;
    subscribers_->observers.emplace(id, std::move(apply));
    return Subscription(subscribers_, id);
}

void VXMuteWatch::handleChange()
{
    State::schedule(state_);
}

bool VXMuteWatch::allMuted() const
{
    return state_->mutedNow();
}

const std::shared_ptr<platform::DispatchQueue>& VXMuteWatch::queue() const
{
    return state_->queue;
}
