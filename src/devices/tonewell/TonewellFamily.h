#pragma once

namespace devices {
struct DeviceServices;
}

namespace tonewell {

// Adds the record classes of the Tonewell-edition speakerphone and dongle to `services.families`.
void registerFamily(const devices::DeviceServices& services);

} // namespace tonewell
