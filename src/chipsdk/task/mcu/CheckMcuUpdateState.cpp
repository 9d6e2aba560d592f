#include "chipsdk/task/mcu/CheckMcuUpdateState.h"

namespace chipsdk {

CheckMcuUpdateState::CheckMcuUpdateState(int handle)
    : OneFotaPacketTask(handle, TaskEnum::RECONNECT_TASK, "CheckMcuUpdateState", 2, {"GetMcuUpdateState"})
{
}

CheckMcuUpdateState::~CheckMcuUpdateState() = default;

void CheckMcuUpdateState::registerCallback(std::function<void(std::uint8_t)> callback)
{
    mStateCallback = std::move(callback);
}

std::shared_ptr<BaseMessage> CheckMcuUpdateState::getResults()
{
    const std::vector<std::uint8_t> answer = answerBytesOf("GetMcuUpdateState");
    const std::uint8_t state = answer.empty() ? 1 : answer.front();
    auto record = std::make_shared<BaseMessage>(kCodeState, STATUS_SUCCESS, std::to_string(state));
    if (mStateCallback) runCallback([&] { mStateCallback(state); });
    return record;
}

} // namespace chipsdk
