#include "devices/speakerphone/SpeakerphoneFamily.h"

#include "devices/DeviceServices.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/ProductKinds.h"
#include "devices/speakerphone/VXQSeriesDevice.h"
#include "devices/speakerphone/VXSPKDevice.h"

namespace speakerphone {

void registerFamily(const devices::DeviceServices& services)
{
    devices::DeviceFamilies& families = *services.families;
    families.addRecordClass(devices::RecordKind::VXSPKDevice, [] { return std::make_shared<VXSPKDevice>(); });
    families.addRecordClass(devices::RecordKind::VXQSeriesDevice, [] { return std::make_shared<VXQSeriesDevice>(); });
}

} // namespace speakerphone
