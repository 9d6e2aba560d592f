#pragma once

#include "ShowcaseCatalogue.h"

namespace sim {
class SimDevice;
}

namespace showcase {

// Gives a product's simulator what its real counterpart reports about itself, each in its family's
// byte layout: the firmware version (1.0.0 in every part, so that a newer firmware can be offered),
// the serial number (the one its USB device reports), its Bluetooth or camera name, and the lists
// and settings its page reads (a webcam's resolutions and frame rates, an adapter's nearby
// devices, a conference camera's MAC address and network name), with values that sit where a
// device out of its box keeps them.
//
// Threads: main thread, before the device is plugged.
void giveIdentity(const Product& product, sim::SimDevice& device);

} // namespace showcase
