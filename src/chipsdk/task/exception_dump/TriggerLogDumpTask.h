#pragma once

#include "chipsdk/task/exception_dump/LogDumpTask.h"

namespace chipsdk {

// Makes the device write its crash information to flash (0x1E07, answered as a log-dump message).
class TriggerLogDumpTask final : public LogDumpTask {
public:
    explicit TriggerLogDumpTask(int handle);

    void genTaskCmdList() override;
};

} // namespace chipsdk
