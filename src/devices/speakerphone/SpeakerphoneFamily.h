#pragma once

namespace devices {
class DeviceFamilies;
}

namespace speakerphone {

// Adds the record classes of the full-model and Q-series speakerphones to `families`.
void registerFamily(devices::DeviceFamilies& families);

} // namespace speakerphone
