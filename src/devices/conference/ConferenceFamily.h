#pragma once

namespace devices {
struct DeviceServices;
}

namespace conference {

// Adds the record classes of the KJ1 conference cameras and the cameras behind them (QLX, W3202K, TOF) to
// `services.families`.
void registerFamily(const devices::DeviceServices& services);

} // namespace conference
