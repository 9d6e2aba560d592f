#include "devices/tonewell/TonewellFamily.h"

#include "devices/core/DeviceFamilies.h"
#include "devices/tonewell/VXTonewellDevice.h"

namespace tonewell {

void registerFamily(devices::DeviceFamilies& families)
{
    families.addRecordClass(QStringLiteral("VXTonewellDevice"), [] { return std::make_shared<VXTonewellDevice>(); });
}

} // namespace tonewell
