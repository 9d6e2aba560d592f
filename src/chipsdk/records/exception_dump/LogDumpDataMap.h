#pragma once

#include "chipsdk/records/HandleRecordMap.h"
#include "chipsdk/records/exception_dump/LogDumpData.h"

#include <functional>
#include <memory>

namespace chipsdk {

// The process-wide store of every handle's crash-dump read-out.
//
// Threads: any thread (the table and each read-out are guarded).
class LogDumpDataMap {
public:
    static LogDumpDataMap* getInstance();

    // The handle's read-out, empty on first use; nothing for handle -1.
    std::shared_ptr<LogDumpData> GetLogDumpData(int handle) { return mRecords.get(handle); }

    // Drops the records of the handles `which` selects: their next lookup makes fresh ones.
    void forget(const std::function<bool(int handle)>& which) { mRecords.forget(which); }

private:
    LogDumpDataMap() = default;

    HandleRecordMap<LogDumpData> mRecords;
};

} // namespace chipsdk
