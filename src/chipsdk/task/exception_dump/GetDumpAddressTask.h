#pragma once

#include "chipsdk/base/DumpRegionInfo.h"
#include "chipsdk/task/exception_dump/LogDumpTask.h"

#include <functional>
#include <string>
#include <vector>

namespace chipsdk {

// Asks where each region of the handle's region records lies (its flash address and length), adds an address
// record per region with its whole 256-byte pages to the read-out (LogDumpDataMap), then runs the read-flash
// callback, which queues the page reads.
//
// What a device announces is bounded: at most LogDumpData::kMaxRegionsPerType regions per dump type (a range
// reaching further is cut), and at most LogDumpData::kMaxDumpBytes of pages in all (the pages beyond are not
// read); both are logged.
class GetDumpAddressTask final : public LogDumpTask {
public:
    explicit GetDumpAddressTask(int handle);
    ~GetDumpAddressTask() override;

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;
    void registerReadFlashCallback(std::function<void()> callback) { mReadFlash = std::move(callback); }

private:
    struct Query {
        int32_t dumpType;
        uint32_t region;
        std::string tagBase;
    };
    // The region queries of the handle's region records, in order, within the bounds.
    std::vector<Query> queries() const;

    std::function<void()> mReadFlash;
};

} // namespace chipsdk
