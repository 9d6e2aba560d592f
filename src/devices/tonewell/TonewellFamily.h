#pragma once

namespace devices {
class DeviceFamilies;
}

namespace tonewell {

// Adds the record classes of the Tonewell-edition speakerphone and dongle to `families`.
void registerFamily(devices::DeviceFamilies& families);

} // namespace tonewell
