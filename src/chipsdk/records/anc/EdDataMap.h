#pragma once

#include "chipsdk/records/HandleRecordMap.h"
#include "chipsdk/records/anc/EdData.h"

#include <functional>
#include <memory>

namespace chipsdk {

// The process-wide store of every handle's environment-detection readings: the information task
// fills it, the flat interface hands it to the application.
//
// Threads: any thread (the table is guarded); one handle's EdData is used by one thread at a time.
class EdDataMap {
public:
    static EdDataMap* getInstance();

    // The handle's readings holder, made with defaults on first use; nothing for handle -1.
    std::shared_ptr<EdData> GetEdData(int handle) { return mRecords.get(handle); }
    std::size_t size() const { return mRecords.size(); }

    // Drops the records of the handles `which` selects: their next lookup makes fresh ones.
    void forget(const std::function<bool(int handle)>& which) { mRecords.forget(which); }

private:
    EdDataMap() = default;

    HandleRecordMap<EdData> mRecords;
};

} // namespace chipsdk
