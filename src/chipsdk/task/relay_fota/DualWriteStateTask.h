#pragma once

#include "chipsdk/command/relay_fota/DualRcpWriteState.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

#include <cstdint>

namespace chipsdk {

// Writes one update state (mState) to both sides, so that an interrupted update resumes from the right stage.
// Default record.
//
// Threads: as MarloBaseTask.
class DualWriteStateTask final : public OneFotaPacketTask<DualRcpWriteState> {
public:
    explicit DualWriteStateTask(int handle);

    int32_t mState = 0xFFFF;

private:
    void configure(DualRcpWriteState& packet) override { packet.mFotaState = static_cast<std::uint32_t>(mState); }
};

} // namespace chipsdk
