#pragma once

namespace devices {
struct DeviceServices;
}

namespace webcam {

// Adds the record classes of the W-series webcams and the W110 4K with its HHW camera module to `services.families`.
void registerFamily(const devices::DeviceServices& services);

} // namespace webcam
