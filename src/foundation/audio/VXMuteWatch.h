#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace platform {
class DispatchQueue;
}

// The application's one listener on whether every microphone is muted.
//
// It listens to the input mute and volume of the default input device (through VXAudioMixer),
// once for the whole application: the audio layer keeps a listener for the life of the process
// (removing it would unmute the microphone), so every part that follows the state subscribes here
// instead of listening itself, and a devices tab rebuilt after a language change adds no listener.
//
// Each change is handed to the serial queue "hid_queue" without waiting, so the audio system's
// thread is never held; changes that arrive while one round is waiting to run are folded into it,
// because the state is read afresh when it runs. A round reads whether all inputs are muted, runs
// the queue steps with it (the control buttons' sync), then hands it to the observers on the main
// thread (the status item).
//
// Stopping never unmutes anything: dropping a subscription only stops it hearing.
//
// Threads: construct, start, subscribe and destroy on the main thread (a subscription may end on
// any thread); handleChange() from any thread. Queue steps run on the queue, observers on the
// main thread.
class VXMuteWatch {
public:
    using StateReader = std::function<bool()>;
    using QueueStep = std::function<void(bool allMuted)>;
    using Apply = std::function<void(bool allMuted)>;

    // Ends its subscription when it goes. Move-only.
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription();
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        void reset();

    private:
        friend class VXMuteWatch;
        struct State;
        Subscription(std::weak_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
        std::weak_ptr<State> state_;
        std::uint64_t id_ = 0;
    };

    // `reader` defaults to VXAudioMixer::getAllInputDeviceIsMute.
    explicit VXMuteWatch(std::shared_ptr<platform::DispatchQueue> queue, StateReader reader = {});
    ~VXMuteWatch();
    VXMuteWatch(const VXMuteWatch&) = delete;
    VXMuteWatch& operator=(const VXMuteWatch&) = delete;

    // The application's watch (platform::AppContext), on the shared queue "hid_queue".
    static std::shared_ptr<VXMuteWatch> shared();

    // Starts listening, once; false (with a log line) when there is no default input device or it
    // cannot be watched, and a later call tries again.
    bool start();
    bool isWatching() const;

    [[nodiscard]] Subscription addQueueStep(QueueStep step);
    [[nodiscard]] Subscription addObserver(Apply apply);

    // One change of the watched property (what the listener calls).
    void handleChange();
    // Whether every input is muted now (the reader).
    bool allMuted() const;
    const std::shared_ptr<platform::DispatchQueue>& queue() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::shared_ptr<Subscription::State> subscribers_;
};
