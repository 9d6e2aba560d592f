#include "chipsdk/task/lea/LEAGetDeviceStatusTask.h"

#include "chipsdk/records/registry/DeviceRegistry.h"

namespace chipsdk {

namespace {

constexpr const char* kTagBase = "RcpLEAGetDeviceStatus";

} // namespace

LEAGetDeviceStatusTask::LEAGetDeviceStatusTask(int handle)
    : OnePacketTask(handle, TaskEnum::LEA_GET_DEVICE_STATUS, "LEAGetDeviceStatusTask", kHighPriority, 15004,
                    {kTagBase, Value::None, Route::Attached})
{
}

LEAGetDeviceStatusTask::~LEAGetDeviceStatusTask()
{
    mAction = nullptr;
}

std::shared_ptr<RcpLEAGetDeviceStatus> LEAGetDeviceStatusTask::makeCommand()
{
    auto command = std::make_shared<RcpLEAGetDeviceStatus>(mHandle);
    command->mAddress = mAddress;
    return command;
}

std::shared_ptr<BaseMessage> LEAGetDeviceStatusTask::getResults()
{
    const auto status = answerAs<LEAStatusResult>(kTagBase);
    if (!status) return failure("no device status");
    if (const auto local = DeviceRegistry::current()->GetLocalHandlerByHandle(static_cast<unsigned short>(mHandle)))
        local->UpdateRemoteDeviceStatus(*status);
    auto message = record();
    message->setRawText(status->address.data(), status->address.size());
    if (mAction) mAction();
    return message;
}

} // namespace chipsdk
