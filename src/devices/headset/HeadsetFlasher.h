#pragma once

#include "devices/update/OneFileStream.h"

namespace firmware {

// The headset's one-file exchange.
Report8Family headsetFamily();

} // namespace firmware
