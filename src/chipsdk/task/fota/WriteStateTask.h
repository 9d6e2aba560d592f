#pragma once

#include "chipsdk/command/fota/RcpWriteState.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

#include <cstdint>

namespace chipsdk {

// Writes one update state word (mState, low byte first) to the device, so that an interrupted update resumes
// from the right stage. Its route (mRole) is the handle's firmware route when the task is made: a route changed
// later does not move an existing write. Default record.
//
// Threads: as MarloBaseTask; mState and mRole are set before the task is queued.
class WriteStateTask final : public OneFotaPacketTask<RcpWriteState> {
public:
    explicit WriteStateTask(int handle);

    int32_t mRole;
    int32_t mState = 0xFFFF;

private:
    void configure(RcpWriteState& packet) override { packet.mFotaState = static_cast<std::uint32_t>(mState); }
    MarloCmdRecipient recipient() const override { return static_cast<MarloCmdRecipient>(mRole); }
};

} // namespace chipsdk
