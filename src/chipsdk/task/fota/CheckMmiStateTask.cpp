#include "chipsdk/task/fota/CheckMmiStateTask.h"

#include "chipsdk/records/registry/DeviceRegistry.h"

namespace chipsdk {

// Always to the attached device itself: it knows whether the device behind it is connected.
CheckMmiStateTask::CheckMmiStateTask(int handle)
    : OneFotaPacketTask(handle, TaskEnum::GET_MMI_STATE, "CheckMmiStateTask", 0, {"GetMmiStateCmd", 0, true})
{
}

CheckMmiStateTask::~CheckMmiStateTask() = default;

void CheckMmiStateTask::registerHandleQueryMmiStateActionCallback(std::function<void(std::uint8_t)> callback)
{
    mMmiStateCallback = std::move(callback);
}

bool CheckMmiStateTask::remoteQueryPointless(std::uint8_t state) const
{
    if (state < kConnectedState) return true;
    const auto device = DeviceRegistry::current()->GetHandlerByHandle(static_cast<unsigned short>(mHandle));
    return !device || device->GetConnectedDeviceType() == 0 || device->GetConnectionMode() == 1;
}

std::shared_ptr<BaseMessage> CheckMmiStateTask::getResults()
{
    const std::vector<std::uint8_t> answer = answerBytesOf("GetMmiStateCmd");
    const std::uint8_t state = answer.empty() ? 0 : answer.front();
    auto record = std::make_shared<BaseMessage>(kCodeMmiState, STATUS_SUCCESS, std::to_string(state));
    record->agentValue = state;
    if (remoteQueryPointless(state))
        mSkipType = SkipType::GET_REMOTE_PRODUCT_CATEGORY;
    else
        mIsNeedReport = false;
    if (mMmiStateCallback) runCallback([&] { mMmiStateCallback(state); });
    return record;
}

} // namespace chipsdk
