#pragma once

namespace devices {
class DeviceFamilies;
}

namespace webcam {

// Adds the record classes of the W-series webcams and the W110 4K with its HHW camera module to `families`.
void registerFamily(devices::DeviceFamilies& families);

} // namespace webcam
