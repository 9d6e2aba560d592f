#pragma once

namespace devices {
struct DeviceServices;
}

namespace dongle {

// Adds the record classes of the audio adapters to `services.families`.
void registerFamily(const devices::DeviceServices& services);

} // namespace dongle
