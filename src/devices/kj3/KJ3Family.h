#pragma once

namespace devices {
struct DeviceServices;
}

namespace kj3 {

// Adds the record classes of the KJ3 conference camera to `services.families`.
void registerFamily(const devices::DeviceServices& services);

} // namespace kj3
