#pragma once

namespace devices {
struct DeviceServices;
}

namespace speakerphone {

// Adds the record classes of the full-model and Q-series speakerphones to `services.families`.
void registerFamily(const devices::DeviceServices& services);

} // namespace speakerphone
