#pragma once

namespace devices {
class DeviceFamilies;
}

namespace dongle {

// Adds the record classes of the audio adapters to `families`.
void registerFamily(devices::DeviceFamilies& families);

} // namespace dongle
