#pragma once

#include "chipsdk/command/fota/RcpGetMmiState.h"
#include "chipsdk/task/fota/OneFotaPacketTask.h"

#include <cstdint>
#include <functional>

namespace chipsdk {

// Reads the attached device's MMI state (3 and above: the device behind it is connected). The record is code
// 5002 with the state as value and as decimal text. Sent once, without resends.
//
// The remote-status check queues a remote product-category query after it, filed under skip type 11: a state
// below 3, a device that is itself the addressed one (connected type 0) or an LE Audio device gives the task skip
// type 11, which drops that query; otherwise the task clears its own report flag, so that the queries after it
// report instead. The firmware controls file nothing under 11 and use only the MMI-state callback, which runs
// last with the state.
//
// Threads: as MarloBaseTask; the callback runs inside getResults under the control's lock.
class CheckMmiStateTask final : public OneFotaPacketTask<RcpGetMmiState> {
public:
    static constexpr uint32_t kCodeMmiState = 5002;
    // The first MMI state in which the device behind the attached one is connected.
    static constexpr std::uint8_t kConnectedState = 3;

    explicit CheckMmiStateTask(int handle);
    ~CheckMmiStateTask() override;

    void registerHandleQueryMmiStateActionCallback(std::function<void(std::uint8_t)> callback);

    std::shared_ptr<BaseMessage> getResults() override;

private:
    // An unanswered state query is not asked again: the caller polls anyway.
    void configure(RcpGetMmiState& packet) override { packet.mMaxRetry = 0; }
    // Whether the remote product-category query after this task has nothing to ask.
    bool remoteQueryPointless(std::uint8_t state) const;

    std::function<void(std::uint8_t)> mMmiStateCallback;
};

} // namespace chipsdk
