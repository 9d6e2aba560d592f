#pragma once

namespace devices {
struct DeviceServices;
}

namespace headset {

// Adds the record classes of the ES headsets to `services.families`.
void registerFamily(const devices::DeviceServices& services);

} // namespace headset
