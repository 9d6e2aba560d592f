#pragma once

namespace devices {
class DeviceFamilies;
}

namespace kj3 {

// Adds the record classes of the KJ3 conference camera to `families`.
void registerFamily(devices::DeviceFamilies& families);

} // namespace kj3
