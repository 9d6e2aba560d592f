#pragma once

#include "chipsdk/records/HandleRecordMap.h"
#include "chipsdk/records/device_info/DeviceInfoData.h"

#include <functional>
#include <memory>

namespace chipsdk {

// The process-wide store of every handle's device-information list.
//
// Threads: any thread (the table and each list are guarded).
class DeviceInfoDataMap {
public:
    static DeviceInfoDataMap* getInstance();

    // The handle's list, empty on first use; nothing for handle -1.
    std::shared_ptr<DeviceInfoData> GetDeviceInfoData(int handle) { return mRecords.get(handle); }

    // Drops the records of the handles `which` selects: their next lookup makes fresh ones.
    void forget(const std::function<bool(int handle)>& which) { mRecords.forget(which); }

private:
    DeviceInfoDataMap() = default;

    HandleRecordMap<DeviceInfoData> mRecords;
};

} // namespace chipsdk
