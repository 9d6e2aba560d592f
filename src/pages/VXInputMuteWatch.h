#pragma once

#include "devices/core/VXUSBDevice.h"
#include "foundation/audio/VXMuteWatch.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <memory>

// Keeps the USB control buttons (product flag kControlButton) in step with the microphones' mute state.
//
// It follows the application's one mute listener (VXMuteWatch): on each round, on that watch's
// serial queue "hid_queue", it pauses 10 ms (platform clock) and writes the sync report to every
// control button of the device list (code 47 muted, 48 not muted, with the button's current mode).
// The status item hears the same rounds through the watch, after the buttons.
//
// The device list belongs to the main thread: the strip publishes a copy of it (publishDevices)
// whenever it changes, and the queue only ever reads that copy.
//
// The watch also subscribes to every control button of the list: when a button reports its knob
// settings, the mode it reports is kept on its record and that button is told the state with it
// at once (on the queue), as it is told after every change.
//
// Threads: construct, start, publish and destroy on the main thread.
class VXInputMuteWatch {
public:
    static constexpr std::uint8_t kButtonCodeMuted = 47;
    static constexpr std::uint8_t kButtonCodeUnmuted = 48;
    static constexpr std::int64_t kSyncPauseMs = 10;

    // Follows `muteWatch` from now on (its rounds reach the buttons whether or not it listens yet).
    explicit VXInputMuteWatch(std::shared_ptr<VXMuteWatch> muteWatch);
    ~VXInputMuteWatch();
    VXInputMuteWatch(const VXInputMuteWatch&) = delete;
    VXInputMuteWatch& operator=(const VXInputMuteWatch&) = delete;

    // Has the mute watch listen on the default input device (once per application); false (logged
    // by the audio layer) when there is none or it cannot be watched.
    bool start();
    void publishDevices(const QList<VXUSBDevicePtr>& devices);

    // Tells one control button the state through its record, with the button's current mode;
    // 0 on success, -1 when the record is not an open control button or the write failed.
    static int writeToSync(const VXUSBDevicePtr& button, std::uint8_t code);

private:
    struct State;
    std::shared_ptr<State> state_;
};
