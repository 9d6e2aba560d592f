#pragma once

#include "chipsdk/peq/PeqData.h"
#include "chipsdk/records/HandleRecordMap.h"

#include <functional>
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
    // A new device takes the handles `which` selects: each gets a fresh PeqData that keeps only the extra parameters
    // the caller set (what the earlier device answered is gone).
    void renewForNewDevice(const std::function<bool(int handle)>& which);
    // The extra parameters of every handle are dropped (the caller's settings end with the SDK's close).
    void forgetExtraParams();

private:
    PeqDataMap() = default;

    HandleRecordMap<PeqData> mPeqDataList{[](int handle) { return std::make_shared<PeqData>(handle); }};
};

} // namespace chipsdk
