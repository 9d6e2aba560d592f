#pragma once

#include "chipsdk/records/HandleRecordMap.h"
#include "chipsdk/records/anc/AncData.h"

#include <functional>
#include <memory>

namespace chipsdk {

// The process-wide store of every handle's noise-control settings: the settings tasks fill it,
// the NV save reads it when its frame is built, the flat interface hands it to the application.
//
// Threads: any thread (the table is guarded); one handle's AncData is used by one thread at a time.
class AncDataMap {
public:
    static AncDataMap* getInstance();

    // The handle's settings holder, made with defaults on first use; nothing for handle -1.
    std::shared_ptr<AncData> GetAncData(int handle) { return mRecords.get(handle); }
    std::size_t size() const { return mRecords.size(); }

    // Drops the records of the handles `which` selects: their next lookup makes fresh ones.
    void forget(const std::function<bool(int handle)>& which) { mRecords.forget(which); }

private:
    AncDataMap() = default;

    HandleRecordMap<AncData> mRecords;
};

} // namespace chipsdk
