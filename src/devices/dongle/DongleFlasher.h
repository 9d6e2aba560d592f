#pragma once

#include "devices/update/Report8Flasher.h"

namespace firmware {

// The audio adapters' one-file exchange.
Report8Family dongleFamily();

} // namespace firmware
