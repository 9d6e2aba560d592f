#include "chipsdk/records/device_info/DeviceInfoDataMap.h"

namespace chipsdk {

DeviceInfoDataMap* DeviceInfoDataMap::getInstance()
{
    static DeviceInfoDataMap instance;
    return &instance;
}

} // namespace chipsdk
