#include "chipsdk/peq/PeqDataMap.h"

namespace chipsdk {

PeqDataMap* PeqDataMap::getInstance()
{
    static PeqDataMap instance;
    return &instance;
}

std::shared_ptr<PeqData> PeqDataMap::GetPeqData(int handle)
{
    if (handle == -1) return nullptr;
    std::lock_guard lock(mMutex);
    for (const auto& [entryHandle, data] : mPeqDataList) {
        if (entryHandle == handle) return data;
    }
    auto data = std::make_shared<PeqData>(handle);
    mPeqDataList.emplace_back(handle, data);
    return data;
}

} // namespace chipsdk
