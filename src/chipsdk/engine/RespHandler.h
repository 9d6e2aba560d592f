#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <chrono>
#include <memory>

namespace chipsdk {

// One entry of a control's command window: a command sent (or about to be sent) and not yet answered.
struct RespHandler {
    std::shared_ptr<BaseRcpPacket> cmd;
    // When the engine queued the command for sending; time-outs are measured from here (a resend keeps it).
    std::chrono::steady_clock::time_point cmdStartTime{};
    bool isSend = false;        // handed to the scheduler
    bool isNeedToRetry = false; // to be handed out once more
};

} // namespace chipsdk
