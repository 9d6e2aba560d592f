#pragma once

#include "devices/update/Report8Flasher.h"

namespace firmware {

// The control button: it restarts into its upgrade mode after the begin; Intel HEX records.
Report8Family controlButtonFamily();

} // namespace firmware
