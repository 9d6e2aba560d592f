#pragma once

namespace chipsdk {

// The chip families numbered up to this one keep the older NV key layout; higher numbers use the
// newer one. A device that has not reported its family yet (-1) counts as older.
inline constexpr int kLastOlderChipFamily = 100;
// Behind a dongle, the headset that decides the layout is the remote device with this handle.
inline constexpr unsigned short kDongleHeadsetHandle = 128;

// Whether the NV keys of `handle` follow the newer chip families' layout. The handle's device
// decides; unless it is an LE Audio device (connection mode 1), the remote device with handle 128
// of its local device decides instead when there is one. No device for the handle: older layout.
//
// Threads: any thread; it reads the device registry in force.
bool usesNewerChipFamily(unsigned short handle);

} // namespace chipsdk
