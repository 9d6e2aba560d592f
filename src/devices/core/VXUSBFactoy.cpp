#include "devices/core/VXUSBFactoy.h"

#include "devices/core/DeviceFamilies.h"
#include "devices/core/VXDeviceTypes.h"
#include "devices/core/VXHIDDevice.h"

namespace {

// Classes whose records never get a HID handle.
bool isPlainUsbClass(const QString& className)
{
    return className == QLatin1String("VXUSBDevice") || className == QLatin1String("VXHHWDevice");
}

} // namespace

std::shared_ptr<VXUSBDevice> VXUSBFactoy::createDevice(std::uint64_t type)
{
    const char* classNameText = recordClassForType(type);
    if (classNameText == nullptr) {
        return nullptr;
    }
    const QString className = QString::fromLatin1(classNameText);
    std::shared_ptr<VXUSBDevice> device;
    if (const auto families = devices::DeviceFamilies::find()) {
        device = families->createRecord(className);
    }
    if (!device) {
        device = isPlainUsbClass(className) ? std::make_shared<VXUSBDevice>() : std::make_shared<VXHIDDevice>();
    }
    device->setRecordClassName(className);
    device->setDeviceType(type);
    // The model name the upgrade windows put in their titles ("W310 Firmware update").
    device->setDeviceTypeName(deviceTableText(VXUSBDeviceName, type));
    return device;
}
