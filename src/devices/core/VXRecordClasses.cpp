// The record classes of the device families, by the class names of the type tables. The factory
// looks here when nothing was registered for a name at run time; a family whose class is not
// listed yet is stood in for by its base class.
//
// A new family adds one line: {"VXSPKDevice", [] { return std::make_shared<VXSPKDevice>(); }},
#include "devices/core/VXRecordClasses.h"

#include "devices/conference/VXKJ1Device.h"
#include "devices/webcam/VXWSeriesDevice.h"

const std::vector<std::pair<QString, VXUSBFactoy::Creator>>& builtInRecordClasses()
{
    static const std::vector<std::pair<QString, VXUSBFactoy::Creator>> classes = {
        {QStringLiteral("VXKJ1Device"), [] { return std::make_shared<VXKJ1Device>(); }},
        {QStringLiteral("VXWSeriesDevice"), [] { return std::make_shared<VXWSeriesDevice>(); }},
    };
    return classes;
}
