#pragma once

#include "firmware/flashers/Report8Flasher.h"

#include <cstdint>
#include <optional>

class VXUSBDevice;

// The report-8 families as data: their commands, stream shapes, pauses and status tables.
namespace firmware {

// Webcams on the vendor HID camera protocol (the camera upgrade view's device types).
Report8Family webcamFamily(std::uint64_t deviceType);
// The headset's one-file exchange.
Report8Family headsetFamily();
// The audio adapters' one-file exchange.
Report8Family dongleFamily();
// The control button: it restarts into its upgrade mode after the begin; Intel HEX records.
Report8Family controlButtonFamily();

// The family of a connected device, by the upgrade view its product row names; nullopt for a
// device that is not flashed this way.
std::optional<Report8Family> report8FamilyFor(const VXUSBDevice& device);

} // namespace firmware
