#pragma once

#include "chipsdk/records/HandleRecordMap.h"
#include "chipsdk/records/key_action/KeyActionData.h"

#include <functional>
#include <memory>

namespace chipsdk {

// The process-wide store of every handle's gesture settings.
//
// Threads: any thread (the table is guarded); one handle's KeyActionData is used by one thread at
// a time (the settings control, the tasks' result handling and the packets while they are built
// take turns).
class KeyActionDataMap {
public:
    static KeyActionDataMap* getInstance();

    // The handle's settings, made empty on first use; nothing for handle -1.
    std::shared_ptr<KeyActionData> GetKeyActionData(int handle) { return mRecords.get(handle); }
    std::size_t size() const { return mRecords.size(); }

    // Drops the records of the handles `which` selects: their next lookup makes fresh ones.
    void forget(const std::function<bool(int handle)>& which) { mRecords.forget(which); }

private:
    KeyActionDataMap() = default;

    HandleRecordMap<KeyActionData> mRecords;
};

} // namespace chipsdk
