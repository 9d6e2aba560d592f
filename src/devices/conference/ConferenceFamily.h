#pragma once

namespace devices {
class DeviceFamilies;
}

namespace conference {

// Adds the record classes of the KJ1 conference cameras and the cameras behind them (QLX, W3202K, TOF) to `families`.
void registerFamily(devices::DeviceFamilies& families);

} // namespace conference
