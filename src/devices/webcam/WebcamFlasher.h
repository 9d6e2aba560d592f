#pragma once

#include "devices/update/Report8Flasher.h"

#include <cstdint>

namespace firmware {

// Webcams on the vendor HID camera protocol (the camera upgrade view's device types): their
// report-8 exchange as data.
Report8Family webcamFamily(std::uint64_t deviceType);

} // namespace firmware
