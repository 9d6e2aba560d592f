// The record classes of the device families, by the class names of the type tables. The factory
// looks here when nothing was registered for a name at run time; a family whose class is not
// listed yet is stood in for by its base class.
//
// A new family adds one line: {"VXSPKDevice", [] { return std::make_shared<VXSPKDevice>(); }},
#include "devices/core/VXRecordClasses.h"

#include "devices/conference/VXKJ1Device.h"
#include "devices/control/VXUSBControllerDevice.h"
#include "devices/dongle/VXDongleDevice.h"
#include "devices/dongle/VXNDongleDevice.h"
#include "devices/headset/VXESHeadsDevice.h"
#include "devices/kj3/VXKJ3Device.h"
#include "devices/speakerphone/VXQSeriesDevice.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "devices/tonewell/VXTonewellDevice.h"
#include "devices/webcam/VXWSeriesDevice.h"

const std::vector<std::pair<QString, VXUSBFactoy::Creator>>& builtInRecordClasses()
{
    static const std::vector<std::pair<QString, VXUSBFactoy::Creator>> classes = {
        {QStringLiteral("VXKJ1Device"), [] { return std::make_shared<VXKJ1Device>(); }},
        {QStringLiteral("VXWSeriesDevice"), [] { return std::make_shared<VXWSeriesDevice>(); }},
        {QStringLiteral("VXKJ3Device"), [] { return std::make_shared<VXKJ3Device>(); }},
        {QStringLiteral("VXSPKDevice"), [] { return std::make_shared<VXSPKDevice>(); }},
        {QStringLiteral("VXQSeriesDevice"), [] { return std::make_shared<VXQSeriesDevice>(); }},
        {QStringLiteral("VXTonewellDevice"), [] { return std::make_shared<VXTonewellDevice>(); }},
        {QStringLiteral("VXESHeadsDevice"), [] { return std::make_shared<VXESHeadsDevice>(); }},
        {QStringLiteral("VXDongleDevice"), [] { return std::make_shared<VXDongleDevice>(); }},
        {QStringLiteral("VXNDongleDevice"), [] { return std::make_shared<VXNDongleDevice>(); }},
        {QStringLiteral("VXUSBControllerDevice"), [] { return std::make_shared<VXUSBControllerDevice>(); }},
    };
    return classes;
}
