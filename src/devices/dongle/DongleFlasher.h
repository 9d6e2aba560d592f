#pragma once

#include "devices/report/Report8Flasher.h"

namespace firmware {

// The audio adapters' one-file exchange.
Report8Family dongleFamily();

} // namespace firmware
