#pragma once

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/command/MarloCmdRecipient.h"
#include "chipsdk/records/fota/FotaData.h"
#include "chipsdk/task/MarloBaseTask.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace chipsdk {

// What the firmware-update tasks share: the handle's update state, the route every firmware packet of the handle
// takes, and the building of a packet under its tag.
//
// A task's record is a default one unless it says otherwise. A packet's tag is a fixed text followed by the handle
// ("QUERY_FOTA_STATE(0x0100)"); the task finds the packet's answer under it. The route is read when the task becomes
// current, so a route changed after the task was made still applies.
//
// Threads: as MarloBaseTask (the engine calls the task under its control's lock).
class FotaTask : public MarloBaseTask {
public:
    // Frame flag byte of most firmware packets (the frame's second byte reads 0x15).
    static constexpr std::uint8_t kFotaFrameFlags = 0x10;

    FotaTask(int handle, TaskEnum taskEnum, const std::string& className, int32_t priority);

    // A record as its constructor leaves it (code all ones, status 0): what the stage tasks return, their effects
    // being the handle's update state and their skip type.
    std::shared_ptr<BaseMessage> getResults() override;

    // The tag of a packet of this task: `text` followed by the handle.
    std::string tagOf(const std::string& text) const { return ByteUtility::HandleTag(text, mHandle); }

protected:
    // The handle's firmware-update state; null only for handle -1.
    std::shared_ptr<FotaData> fotaData() const;
    // The route of the handle's firmware packets (0 the attached device, 1 the device behind it).
    MarloCmdRecipient fotaRecipient() const;

    // A new packet of this task's handle, tagged `text` + handle, routed to `recipient`, with `flags` as its
    // frame flag byte. The caller sets the packet's own fields and then hands it to append().
    template <typename Packet>
    std::shared_ptr<Packet> newPacket(const std::string& text, MarloCmdRecipient recipient, std::uint8_t flags = 0)
    {
        auto packet = std::make_shared<Packet>(mHandle);
        packet->mTag = tagOf(text);
        packet->mCmdRecipient = recipient;
        packet->mHeaderFlags = flags;
        return packet;
    }

    // Builds the packet's frame from its fields and appends it to the packet list.
    template <typename Packet>
    void append(const std::shared_ptr<Packet>& packet)
    {
        packet->genRcpPacket();
        mTaskCmdList.push_back(packet);
    }

    // The answer stored under the tag `text` + handle, or null.
    std::shared_ptr<RcpBaseResult> answerOf(const std::string& text) const;
    // The bytes of that answer; empty when there is none.
    std::vector<std::uint8_t> answerBytesOf(const std::string& text) const;

    // Runs `callback` when one is set (a control registered it); a callback that throws is logged and ends there,
    // so a control's fault never unwinds through the engine.
    void runCallback(const std::function<void()>& callback) const;
};

} // namespace chipsdk
