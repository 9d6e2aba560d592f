#include "devices/core/VXUSBFactoy.h"

#include "devices/core/DeviceFamilies.h"
#include "devices/core/ProductKinds.h"
#include "devices/core/ProductTable.h"
#include "devices/core/VXDeviceTypes.h"
#include "devices/core/VXHIDDevice.h"

namespace {

// Classes whose records never get a HID handle.
bool isPlainUsbClass(devices::RecordKind kind)
{
    return kind == devices::RecordKind::VXUSBDevice || kind == devices::RecordKind::VXHHWDevice;
}

} // namespace

std::shared_ptr<VXUSBDevice> VXUSBFactoy::createDevice(std::uint64_t type)
{
    const devices::ProductRow& row = devices::productRow(type);
    if (!devices::isProductType(type) || row.recordKind == devices::RecordKind::None) {
        return nullptr;
    }
    std::shared_ptr<VXUSBDevice> device;
    if (const auto families = devices::DeviceFamilies::find()) {
        device = families->createRecord(row.recordKind);
    }
    if (!device) {
        device = isPlainUsbClass(row.recordKind) ? std::make_shared<VXUSBDevice>() : std::make_shared<VXHIDDevice>();
    }
    device->setRecordClassName(QString::fromLatin1(row.recordClass));
    device->setProduct(row);
    // The model name the upgrade windows put in their titles ("W310 Firmware update").
    device->setDeviceTypeName(deviceTableText(VXUSBDeviceName, type));
    return device;
}
