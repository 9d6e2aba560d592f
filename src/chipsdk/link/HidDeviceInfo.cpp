#include "chipsdk/link/HidDeviceInfo.h"

#include <hidapi.h>

namespace chipsdk {

HidDeviceInfo::HidDeviceInfo(const hid_device_info* info)
{
    if (info == nullptr) return;
    vendorId = info->vendor_id;
    productId = info->product_id;
    usagePage = info->usage_page;
    usage = info->usage;
    if (info->serial_number != nullptr) serialNumber = info->serial_number;
    if (info->path != nullptr) path = info->path;
}

} // namespace chipsdk
