#include "chipsdk/task/lea/LEAGetConnDeviceListTask.h"

#include "chipsdk/command/lea/LEAConnectedListResult.h"
#include "chipsdk/records/registry/DeviceRegistry.h"

namespace chipsdk {

namespace {

// The list query's packet carries the task's own name as its tag.
constexpr const char* kTagBase = "LEAGetConnDeviceListTask";

} // namespace

LEAGetConnDeviceListTask::LEAGetConnDeviceListTask(int handle)
    : OnePacketTask(handle, TaskEnum::LEA_GET_CONN_DEVICE_LIST, "LEAGetConnDeviceListTask", kHighPriority, 15001,
                    {kTagBase, Value::None, Route::Attached})
{
}

std::shared_ptr<RcpLEAGetDeviceList> LEAGetConnDeviceListTask::makeCommand()
{
    auto command = std::make_shared<RcpLEAGetDeviceList>(mHandle);
    command->mLinkType = mLinkType;
    return command;
}

std::shared_ptr<BaseMessage> LEAGetConnDeviceListTask::getResults()
{
    const auto list = answerAs<LEAConnectedListResult>(kTagBase);
    if (!list) return failure("no device list");
    const auto local = DeviceRegistry::current()->GetLocalHandlerByHandle(static_cast<unsigned short>(mHandle));
    if (!local) return failure("no local device to keep the list");
    for (const LEAStatusResult& entry : list->status_list) local->UpdateRemoteDeviceStatus(entry);
    auto message = record(static_cast<double>(local->GetRemoteDeviceCount()));
    message->setText(kText);
    return message;
}

} // namespace chipsdk
