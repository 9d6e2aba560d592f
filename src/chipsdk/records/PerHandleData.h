#pragma once

namespace chipsdk {

// What the SDK keeps per handle comes in two kinds, and they end differently:
// - what a device answered (equaliser settings, noise control, gestures, environment detection, device information,
//   the game/chat balance block, the crash-dump read-out, a firmware run's state and progress) belongs to that
//   device: it outlives the device's close, so a caller can still read it out, and is gone once a new device takes
//   the handle, which must never show the previous device's answers;
// - what a caller set on a handle (the flat interface's firmware-update settings, the equaliser extra parameters, a
//   firmware run's transfer mode) belongs to the caller: it may be set before the device is initialised, stays
//   while devices come and go, and ends with the SDK's close.
//
// Threads: any thread; each store guards its own table.
class PerHandleData {
public:
    // A new device takes entry `entryIndex` of the device list: the answers stored under its handles (the local
    // device's and those of every remote device behind it) are dropped.
    static void forgetAnswers(int entryIndex);
    // The SDK closes: the callers' settings kept in the stores are dropped.
    static void forgetCallerSettings();
};

} // namespace chipsdk
