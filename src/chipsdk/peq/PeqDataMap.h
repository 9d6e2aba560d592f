#pragma once

#include "chipsdk/peq/PeqData.h"
#include "chipsdk/records/HandleRecordMap.h"

#include <memory>

namespace chipsdk {

// The process-wide table of every handle's equaliser state. A handle's PeqData is made on its
// first lookup (constructed only: init is the caller's step) and stays for the life of the
// process, so every task, control and packet of a handle shares it.
//
// Threads: lookups may come from any thread; the table is guarded by a mutex and each PeqData by
// its own.
class PeqDataMap {
public:
    static PeqDataMap* getInstance();

    // The state of `handle`, made when absent; handle -1 gives nothing.
    std::shared_ptr<PeqData> GetPeqData(int handle);

private:
    PeqDataMap() = default;

    HandleRecordMap<PeqData> mPeqDataList{[](int handle) { return std::make_shared<PeqData>(handle); }};
};

} // namespace chipsdk
