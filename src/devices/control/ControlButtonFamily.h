#pragma once

namespace devices {
struct DeviceServices;
}

namespace controlbutton {

// Adds the record classes of the control button to `services.families`.
void registerFamily(const devices::DeviceServices& services);

} // namespace controlbutton
