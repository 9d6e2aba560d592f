#pragma once

namespace devices {
class DeviceFamilies;
}

namespace controlbutton {

// Adds the record classes of the control button to `families`.
void registerFamily(devices::DeviceFamilies& families);

} // namespace controlbutton
