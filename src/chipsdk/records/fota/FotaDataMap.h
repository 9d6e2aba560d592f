#pragma once

#include "chipsdk/records/fota/FotaData.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace chipsdk {

// The process-wide table of every handle's firmware-update state. A handle's record is created
// on its first lookup and stays for the life of the process, so every task, control and packet
// of a handle sees the same record.
//
// Threads: lookups and replacements may come from any thread; the table itself is guarded by a
// mutex (the records it hands out are not).
class FotaDataMap {
public:
    static FotaDataMap* getInstance();

    // The record of `handle`, created with the defaults when absent; handle -1 gives nothing.
    std::shared_ptr<FotaData> GetFotaData(short handle);
    // Replaces the record of a handle that has one; other handles are ignored.
    void SetFotaData(short handle, std::shared_ptr<FotaData> data);

    // A new device takes the handles `which` selects: each gets a fresh record that keeps only the transfer mode (a
    // caller's choice); the earlier device's run state and progress are gone. Holders of the old record keep it.
    void renewForNewDevice(const std::function<bool(short handle)>& which);

    // Number of handles in the table.
    std::size_t size() const;

private:
    FotaDataMap() = default;

    mutable std::mutex mMutex;
    std::vector<std::pair<short, std::shared_ptr<FotaData>>> mEntries;
};

} // namespace chipsdk
