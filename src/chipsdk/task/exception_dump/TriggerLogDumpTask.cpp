#include "chipsdk/task/exception_dump/TriggerLogDumpTask.h"

#include "chipsdk/command/exception_dump/RcpTriggerLogDump.h"

namespace chipsdk {

TriggerLogDumpTask::TriggerLogDumpTask(int handle)
    : LogDumpTask(handle, TaskEnum::GET_DUMP_ADDRESS, "TriggerLogDumpTask")
{
}

void TriggerLogDumpTask::genTaskCmdList()
{
    addPacket(std::make_shared<RcpTriggerLogDump>(mHandle), "RcpTriggerLogDump", targetRecipient());
}

} // namespace chipsdk
