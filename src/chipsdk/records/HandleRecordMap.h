#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace chipsdk {

// The per-handle record table behind the SDK's process-wide stores: a handle's record is made on
// its first lookup and stays for the life of the process, so every task, packet and flat-interface
// getter of a handle sees the same record. Handle -1 (no device) never has one.
//
// Threads: lookups may come from any thread; the table is guarded by a mutex. The records it
// hands out are not: their users keep one handle's record to one thread at a time.
template <typename Record>
class HandleRecordMap {
public:
    static constexpr int kNoHandle = -1;
    // Makes the record of a handle; by default a record with its defaults.
    using Factory = std::function<std::shared_ptr<Record>(int handle)>;

    HandleRecordMap() : mMake([](int) { return std::make_shared<Record>(); }) {}
    explicit HandleRecordMap(Factory make) : mMake(std::move(make)) {}

    // The record of `handle`, made by the factory when absent; nothing for handle -1.
    std::shared_ptr<Record> get(int handle)
    {
        if (handle == kNoHandle) return nullptr;
        std::lock_guard lock(mMutex);
        for (const auto& [entryHandle, record] : mEntries) {
            if (entryHandle == handle) return record;
        }
        auto record = mMake(handle);
        mEntries.emplace_back(handle, record);
        return record;
    }

    // Replaces the record of every handle `which` selects by what `renew` makes of it (nothing drops the entry, so
    // the next lookup makes a fresh record). Whoever holds an old record keeps it, detached from the table.
    using Renewal = std::function<std::shared_ptr<Record>(int handle, const Record& old)>;
    void renew(const std::function<bool(int handle)>& which, const Renewal& renewal)
    {
        std::lock_guard lock(mMutex);
        for (auto entry = mEntries.begin(); entry != mEntries.end();) {
            if (!which(entry->first)) {
                ++entry;
                continue;
            }
            auto renewed = renewal ? renewal(entry->first, *entry->second) : nullptr;
            if (renewed) {
                entry->second = std::move(renewed);
                ++entry;
            } else {
                entry = mEntries.erase(entry);
            }
        }
    }
    // Runs `visit` on every record, in the order the records were made.
    void forEach(const std::function<void(int handle, Record& record)>& visit)
    {
        std::vector<std::pair<int, std::shared_ptr<Record>>> entries;
        {
            std::lock_guard lock(mMutex);
            entries = mEntries;
        }
        for (const auto& [handle, record] : entries) visit(handle, *record);
    }
    // Drops the records of the handles `which` selects.
    void forget(const std::function<bool(int handle)>& which) { renew(which, nullptr); }

    // Number of handles that have a record.
    std::size_t size() const
    {
        std::lock_guard lock(mMutex);
        return mEntries.size();
    }

private:
    Factory mMake;
    mutable std::mutex mMutex;
    std::vector<std::pair<int, std::shared_ptr<Record>>> mEntries;
};

} // namespace chipsdk
