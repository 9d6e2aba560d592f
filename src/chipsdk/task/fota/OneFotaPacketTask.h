#pragma once

#include "chipsdk/task/fota/FotaTask.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace chipsdk {

// A firmware-update task of one packet: tagged `tagText` + handle, with its frame flags, routed like every
// firmware packet of the handle (or to the attached device itself), its own fields set by configure(). The
// record is a default one unless the task says otherwise.
//
// Threads: as MarloBaseTask.
template <typename Packet>
class OneFotaPacketTask : public FotaTask {
public:
    struct Shape {
        const char* tagText;
        std::uint8_t flags = 0;
        // Always to the attached device (route 0), whatever the handle's firmware route.
        bool toAttached = false;
    };

    void genTaskCmdList() override
    {
        auto packet = newPacket<Packet>(mShape.tagText, recipient(), mShape.flags);
        configure(*packet);
        append(packet);
    }

protected:
    OneFotaPacketTask(int handle, TaskEnum taskEnum, const std::string& className, int32_t priority, Shape shape)
        : FotaTask(handle, taskEnum, className, priority), mShape(shape)
    {
    }

    // Sets the packet's own fields before its frame is built.
    virtual void configure(Packet&) {}
    // Where the packet goes, read when the task starts.
    virtual MarloCmdRecipient recipient() const { return mShape.toAttached ? RECIPIENT_LOCAL : fotaRecipient(); }

private:
    Shape mShape;
};

// The commit of either update family: its answer means the device is about to reboot into the new image. The
// record is code 10009; the control's query-action callback (its reconnection) runs when the answer is in.
template <typename Packet>
class CommitStepTask : public OneFotaPacketTask<Packet> {
public:
    static constexpr uint32_t kCodeCommitted = 10009;

    void registerHandleQueryActionCallback(std::function<void()> callback)
    {
        mQueryActionCallback = std::move(callback);
    }

    std::shared_ptr<BaseMessage> getResults() override
    {
        auto record = std::make_shared<BaseMessage>();
        record->code = kCodeCommitted;
        this->runCallback(mQueryActionCallback);
        return record;
    }

protected:
    CommitStepTask(int handle, const std::string& className)
        : OneFotaPacketTask<Packet>(handle, TaskEnum::COMMIT_TASK, className, 0, {"COMMIT", FotaTask::kFotaFrameFlags})
    {
    }

private:
    std::function<void()> mQueryActionCallback;
};

} // namespace chipsdk
