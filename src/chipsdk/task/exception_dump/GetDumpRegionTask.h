#pragma once

#include "chipsdk/task/exception_dump/LogDumpTask.h"

namespace chipsdk {

// Asks which region numbers hold the mini dump (type 1) and the exception dump (type 0) and adds a region record
// for each to the handle's read-out (LogDumpDataMap), mini dump first. A range whose first number lies above its
// last is refused: it is logged and not stored.
class GetDumpRegionTask final : public LogDumpTask {
public:
    static constexpr int32_t kMiniDump = 1;
    static constexpr int32_t kExceptionDump = 0;

    explicit GetDumpRegionTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;
};

} // namespace chipsdk
