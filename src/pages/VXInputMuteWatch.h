#pragma once

#include "devices/core/VXUSBDevice.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class DispatchQueue;
}

// Keeps the USB control buttons (product flag kControlButton) in step with the microphones' mute state.
//
// It listens to the mute and volume of the default input device (through VXAudioMixer). Each
// change is handed to the serial queue "hid_queue" without waiting, so the audio system's thread
// is never held; changes that arrive while one is waiting to run are folded into it, because the
// state is read afresh when it runs. On the queue it reads whether all inputs are muted, pauses
// 10 ms (platform clock), writes the sync report to every control button of the device list
// (code 47 muted, 48 not muted, with the button's current mode) and then hands the state to the
// status step on the main queue.
//
// The device list belongs to the main thread: the strip publishes a copy of it (publishDevices)
// whenever it changes, and the queue only ever reads that copy.
//
// The watch also subscribes to every control button of the list: when a button reports its knob
// settings, the mode it reports is kept on its record and that button is told the state with it
// at once (on the queue), as it is told after every change.
//
// Threads: construct, start, publish and destroy on the main thread; handleChange() from any
// thread.
class VXInputMuteWatch {
public:
    static constexpr std::uint8_t kButtonCodeMuted = 47;
    static constexpr std::uint8_t kButtonCodeUnmuted = 48;
    static constexpr std::int64_t kSyncPauseMs = 10;

    using StateReader = std::function<bool()>;
    using StatusStep = std::function<void(bool allMuted)>;

    // `reader` defaults to VXAudioMixer::getAllInputDeviceIsMute.
    explicit VXInputMuteWatch(std::shared_ptr<platform::DispatchQueue> hidQueue, StateReader reader = {});
    ~VXInputMuteWatch();
    VXInputMuteWatch(const VXInputMuteWatch&) = delete;
    VXInputMuteWatch& operator=(const VXInputMuteWatch&) = delete;

    // Registers the listener on the default input device; false (logged by the audio layer)
    // when there is none or it cannot be watched.
    bool start();
    void publishDevices(const QList<VXUSBDevicePtr>& devices);
    // One change of the watched property (what the listener calls).
    void handleChange();

    // Tells one control button the state through its record, with the button's current mode;
    // 0 on success, -1 when the record is not an open control button or the write failed.
    static int writeToSync(const VXUSBDevicePtr& button, std::uint8_t code);

    // The status item's step (the application shell sets it); runs on the main thread.
    static void setStatusStep(StatusStep step);

private:
    struct State;
    std::shared_ptr<State> state_;
};
