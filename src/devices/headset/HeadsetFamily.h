#pragma once

namespace devices {
class DeviceFamilies;
}

namespace headset {

// Adds the record classes of the ES headsets to `families`.
void registerFamily(devices::DeviceFamilies& families);

} // namespace headset
