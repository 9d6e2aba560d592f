#include "devices/tonewell/TonewellFamily.h"

#include "devices/core/DeviceFamilies.h"
#include "devices/core/ProductKinds.h"
#include "devices/tonewell/VXTonewellDevice.h"

namespace tonewell {

void registerFamily(devices::DeviceFamilies& families)
{
    families.addRecordClass(devices::RecordKind::VXTonewellDevice, [] { return std::make_shared<VXTonewellDevice>(); });
}

} // namespace tonewell
