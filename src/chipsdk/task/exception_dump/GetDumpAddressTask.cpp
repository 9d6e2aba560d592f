#include "chipsdk/task/exception_dump/GetDumpAddressTask.h"

#include "chipsdk/command/exception_dump/GetDumpAddressInfoResult.h"
#include "chipsdk/command/exception_dump/RcpGetDumpAddress.h"
#include "chipsdk/records/exception_dump/LogDumpDataMap.h"

#include <algorithm>

namespace chipsdk {

GetDumpAddressTask::GetDumpAddressTask(int handle)
    : LogDumpTask(handle, TaskEnum::GET_DUMP_ADDRESS, "GetDumpAddressTask")
{
}

GetDumpAddressTask::~GetDumpAddressTask()
{
    mReadFlash = nullptr;
}

std::vector<GetDumpAddressTask::Query> GetDumpAddressTask::queries() const
{
    std::vector<Query> out;
    const auto data = LogDumpDataMap::getInstance()->GetLogDumpData(mHandle);
    for (const DumpRegionInfo& range : data->getRegionList()) {
        const auto first = static_cast<uint32_t>(range.minRegion);
        const auto last = static_cast<uint32_t>(range.maxRegion);
        if (first > last) continue;
        // Counted in 64 bits: a last region of 0xFFFFFFFF must not wrap the count.
        uint64_t count = static_cast<uint64_t>(last) - first + 1;
        if (count > LogDumpData::kMaxRegionsPerType) {
            log("dump type " + std::to_string(range.dumpType) + ": " + std::to_string(count) + " regions, only " +
                std::to_string(LogDumpData::kMaxRegionsPerType) + " are read");
            count = LogDumpData::kMaxRegionsPerType;
        }
        for (uint64_t step = 0; step < count; ++step) {
            const auto region = static_cast<uint32_t>(first + step);
            out.push_back({range.dumpType, region,
                           "GET_DUMP_ADDRESS_TYPE" + std::to_string(range.dumpType) + "_REG" + std::to_string(region)});
        }
    }
    return out;
}

void GetDumpAddressTask::genTaskCmdList()
{
    for (const Query& query : queries()) {
        auto address = std::make_shared<RcpGetDumpAddress>(mHandle);
        address->mDumpType = query.dumpType;
        address->mRegion = static_cast<int32_t>(query.region);
        addPacket(address, query.tagBase, targetRecipient());
    }
}

std::shared_ptr<BaseMessage> GetDumpAddressTask::getResults()
{
    const auto data = LogDumpDataMap::getInstance()->GetLogDumpData(mHandle);
    uint64_t budget = LogDumpData::kMaxDumpBytes / LogDumpData::kPageLength; // pages still allowed
    for (const Query& query : queries()) {
        const auto span = answerAs<GetDumpAddressInfoResult>(query.tagBase);
        if (!span) continue;
        // Whole pages only: a remainder of less than 256 bytes is not read.
        uint64_t pages = span->mLength / LogDumpData::kPageLength;
        if (pages > budget) {
            log("dump type " + std::to_string(query.dumpType) + " region " + std::to_string(query.region) +
                ": the dump exceeds " + std::to_string(LogDumpData::kMaxDumpBytes) + " bytes, " +
                std::to_string(pages - budget) + " pages are not read");
            pages = budget;
        }
        budget -= pages;
        DumpRegionInfo record;
        record.dumpType = span->mDumpType;
        record.address = static_cast<int32_t>(span->mAddress);
        record.length = static_cast<int32_t>(span->mLength);
        record.pageCount = static_cast<int32_t>(pages);
        record.region = static_cast<int32_t>(query.region);
        log("dump type " + std::to_string(record.dumpType) + " region " + std::to_string(query.region) + " length " +
            std::to_string(span->mLength) + " pages " + std::to_string(pages) + " address " +
            std::to_string(span->mAddress));
        data->addAddress(record);
    }
    if (mReadFlash) mReadFlash();
    return LogDumpTask::getResults();
}

} // namespace chipsdk
