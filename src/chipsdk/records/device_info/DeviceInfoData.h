#pragma once

#include "chipsdk/base/MarloDeviceInfo.h"

#include <mutex>
#include <vector>

namespace chipsdk {

// One handle's device-information list (the agent first, the partner second when listed), as the
// device-information task stores it and the flat interface copies it out.
//
// Threads: any thread; the list is guarded by a mutex.
class DeviceInfoData {
public:
    std::vector<MarloDeviceInfo> getDeviceInfoList() const
    {
        std::lock_guard<std::mutex> guard(mMutex);
        return mList;
    }
    void setDeviceInfoList(std::vector<MarloDeviceInfo> list)
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mList = std::move(list);
    }

private:
    mutable std::mutex mMutex;
    std::vector<MarloDeviceInfo> mList;
};

} // namespace chipsdk
