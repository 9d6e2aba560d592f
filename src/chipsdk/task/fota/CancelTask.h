#pragma once

#include "chipsdk/command/fota/RcpCancel.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

namespace chipsdk {

// Tells the device to cancel the update (of one device, or of both sides with mIsDual). Once the device answered,
// the record is code 10014, STATUS_CANCEL, "Stopped unfinished FOTA stages".
//
// Threads: as MarloBaseTask; mIsDual is set before the task is queued.
class CancelTask final : public OneFotaPacketTask<RcpCancel> {
public:
    static constexpr uint32_t kCodeCancelled = 10014;

    explicit CancelTask(int handle);

    std::shared_ptr<BaseMessage> getResults() override;

    bool mIsDual = false;

private:
    void configure(RcpCancel& packet) override
    {
        packet.mDual = mIsDual;
        packet.mCancelParam = 0;
    }
};

} // namespace chipsdk
