#pragma once

#include <functional>
#include <memory>

// Follows whether every microphone is muted and reports it on the main thread.
//
// It listens to the input mute and volume of the default input device (through VXAudioMixer). On
// each change, on its serial queue "hid_queue", it reads whether all inputs are muted; then it
// hands the state to `apply` on the main queue.
//
// Stopping never unmutes anything: the watch only stops reporting. Threads: create, start and
// destroy on the main thread; the listener runs on the audio system's thread.
class VXMuteWatch {
public:
    using Apply = std::function<void(bool allMuted)>;

    explicit VXMuteWatch(Apply apply);
    ~VXMuteWatch();
    VXMuteWatch(const VXMuteWatch&) = delete;
    VXMuteWatch& operator=(const VXMuteWatch&) = delete;

    // Starts listening; false (with a log line) when there is no default input device or it cannot
    // be watched.
    bool start();
    bool isWatching() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};
