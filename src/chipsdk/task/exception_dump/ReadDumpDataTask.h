#pragma once

#include "chipsdk/task/exception_dump/LogDumpTask.h"

namespace chipsdk {

// Reads one 256-byte flash page of a crash dump and hands it to the writer: the page record (the page, then the
// dump type byte, then the region byte) joins the handle's page queue (LogDumpDataMap). The creator sets the page
// address, dump type and region before it queues the task.
class ReadDumpDataTask final : public LogDumpTask {
public:
    explicit ReadDumpDataTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    uint32_t mPageAddress = 0;
    uint8_t mDumpType = 0;
    uint8_t mRegion = 0;

private:
    std::string tagBase() const;
};

} // namespace chipsdk
