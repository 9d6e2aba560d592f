/*
 * Registers one factory for each webcam record class under its record kind; each call of a factory
 * makes a new shared record.
 */
#include "devices/webcam/WebcamFamily.h"

#include "devices/DeviceServices.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/ProductKinds.h"
#include "devices/webcam/VXHHWDevice.h"
#include "devices/webcam/VXWSeriesDevice.h"

namespace webcam {

void registerFamily(const devices::DeviceServices& services)
{
    // The pointer must already be set when this runs.
    devices::DeviceFamilies& families = *services.families;
    families.addRecordClass(devices::RecordKind::VXWSeriesDevice, [] { return std::make_shared<VXWSeriesDevice>(); });
    families.addRecordClass(devices::RecordKind::VXHHWDevice, [] { return std::make_shared<VXHHWDevice>(); });
}

} // namespace webcam
