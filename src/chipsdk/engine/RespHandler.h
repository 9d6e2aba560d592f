#pragma once

#include "chipsdk/base/SdkClock.h"
#include "chipsdk/command/BaseRcpPacket.h"

#include <memory>

namespace chipsdk {

// One entry of a control's command window: a command sent (or about to be sent) and not yet answered.
struct RespHandler {
    std::shared_ptr<BaseRcpPacket> cmd;
    // When the engine queued the command for sending; time-outs are measured from here (a resend keeps it).
    SdkClock::TimePoint cmdStartTime{}; // on the control's clock
    bool isSend = false;                // handed to the scheduler
    bool isNeedToRetry = false;         // to be handed out once more
};

} // namespace chipsdk
