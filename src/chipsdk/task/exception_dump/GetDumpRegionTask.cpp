#include "chipsdk/task/exception_dump/GetDumpRegionTask.h"

#include "chipsdk/command/exception_dump/GetDumpRegionInfoResult.h"
#include "chipsdk/command/exception_dump/RcpGetDumpRegion.h"
#include "chipsdk/records/exception_dump/LogDumpDataMap.h"

namespace chipsdk {

namespace {

struct DumpKind {
    int32_t type;
    const char* tagBase;
};

constexpr DumpKind kKinds[] = {
    {GetDumpRegionTask::kMiniDump, "GET_MINI_DUMP_REGION"},
    {GetDumpRegionTask::kExceptionDump, "GET_EXC_DUMP_REGION"},
};

} // namespace

GetDumpRegionTask::GetDumpRegionTask(int handle) : LogDumpTask(handle, TaskEnum::GET_DUMP_REGION, "GetDumpRegionTask")
{
}

void GetDumpRegionTask::genTaskCmdList()
{
    for (const DumpKind& kind : kKinds) {
        auto query = std::make_shared<RcpGetDumpRegion>(mHandle);
        query->mDumpType = kind.type;
        addPacket(query, kind.tagBase, targetRecipient());
    }
}

std::shared_ptr<BaseMessage> GetDumpRegionTask::getResults()
{
    const auto data = LogDumpDataMap::getInstance()->GetLogDumpData(mHandle);
    for (const DumpKind& kind : kKinds) {
        const auto range = answerAs<GetDumpRegionInfoResult>(kind.tagBase);
        if (!range) continue;
        log("dump type " + std::to_string(kind.type) + " max " + std::to_string(range->mMaxRegion) + " min " +
            std::to_string(range->mMinRegion));
        if (range->mMinRegion > range->mMaxRegion) {
            log("dump type " + std::to_string(kind.type) + ": first region above the last, refused");
            continue;
        }
        DumpRegionInfo region;
        region.dumpType = kind.type;
        region.minRegion = static_cast<int32_t>(range->mMinRegion);
        region.maxRegion = static_cast<int32_t>(range->mMaxRegion);
        data->addRegion(region);
    }
    return LogDumpTask::getResults();
}

} // namespace chipsdk
