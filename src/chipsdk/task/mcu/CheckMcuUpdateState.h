#pragma once

#include "chipsdk/command/custom/RcpMcuUpdateState.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

#include <cstdint>
#include <functional>

namespace chipsdk {

// One poll of the MCU update's state (0 finished, 1 in progress). Record: code 20002 with the state as text (not
// reported); the state goes to the state callback.
//
// Threads: as MarloBaseTask; the callback runs inside getResults.
class CheckMcuUpdateState final : public OneFotaPacketTask<RcpMcuUpdateState> {
public:
    static constexpr uint32_t kCodeState = 20002;

    explicit CheckMcuUpdateState(int handle);
    ~CheckMcuUpdateState() override;

    void registerCallback(std::function<void(std::uint8_t)> callback);
    std::shared_ptr<BaseMessage> getResults() override;

private:
    std::function<void(std::uint8_t)> mStateCallback;
};

} // namespace chipsdk
