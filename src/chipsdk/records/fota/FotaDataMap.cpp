#include "chipsdk/records/fota/FotaDataMap.h"

namespace chipsdk {

FotaDataMap* FotaDataMap::getInstance()
{
    static FotaDataMap instance;
    return &instance;
}

std::shared_ptr<FotaData> FotaDataMap::GetFotaData(short handle)
{
    if (handle == -1) return nullptr;
    std::lock_guard lock(mMutex);
    for (const auto& [entryHandle, data] : mEntries) {
        if (entryHandle == handle) return data;
    }
    auto data = std::make_shared<FotaData>();
    mEntries.emplace_back(handle, data);
    return data;
}

void FotaDataMap::SetFotaData(short handle, std::shared_ptr<FotaData> data)
{
    std::lock_guard lock(mMutex);
    for (auto& [entryHandle, entry] : mEntries) {
        if (entryHandle == handle) {
            entry = std::move(data);
            return;
        }
    }
}

void FotaDataMap::renewForNewDevice(const std::function<bool(short handle)>& which)
{
    std::lock_guard lock(mMutex);
    for (auto& [entryHandle, entry] : mEntries) {
        if (!which(entryHandle)) continue;
        auto renewed = std::make_shared<FotaData>();
        renewed->mFotaMode.store(entry->mFotaMode.load());
        entry = std::move(renewed);
    }
}

std::size_t FotaDataMap::size() const
{
    std::lock_guard lock(mMutex);
    return mEntries.size();
}

} // namespace chipsdk
