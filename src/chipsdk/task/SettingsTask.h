#pragma once

#include "chipsdk/command/MarloCmdRecipient.h"
#include "chipsdk/records/registry/IRegisteredDevice.h"
#include "chipsdk/records/registry/ISettingsDevice.h"
#include "chipsdk/task/MarloBaseTask.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace chipsdk {

// What every settings task shares: its name, the device of its handle, the rule that addresses a packet to the
// device, the packet step (tag, recipient, frame built now, listed) and the answers found again under their
// tags. A task's record carries its code; an answer that lacks what the task reads (an NV value shorter than its
// fields, a value the device left empty) gives a failure record instead of a read past the value.
//
// Threads: as MarloBaseTask; the device is looked up in the registry in force whenever it is needed, so the
// values read when the packet list is built are those of that moment.
class SettingsTask : public MarloBaseTask {
public:
    static constexpr int32_t kHighPriority = 0;
    static constexpr int32_t kLowPriority = 2;

protected:
    // `className` names the task: "<className>(0xHHHH)". `code` is the code of its record, also of the failure
    // record the engine sends when the task cannot run.
    SettingsTask(int handle, TaskEnum taskEnum, const std::string& className, int32_t priority, uint32_t code);

    std::shared_ptr<IRegisteredDevice> device() const;
    // The device's writable side; nothing when the registry has no device for the handle.
    std::shared_ptr<ISettingsDevice> settingsDevice() const;
    // The recipient of a packet to the device: through the attached device (1) when the connected device type is
    // not 0, else the attached device itself (0).
    MarloCmdRecipient deviceRecipient() const;
    bool isPartnerExisting() const;

    // "<tagBase>(0xHHHH)".
    std::string tagOf(const std::string& tagBase) const;

    // The packet step: tags and addresses the packet, builds its frame now and appends it to the list.
    template <typename Packet>
    std::shared_ptr<Packet> addPacket(std::shared_ptr<Packet> packet, const std::string& tagBase,
                                      MarloCmdRecipient recipient)
    {
        return addPacketWithTag(std::move(packet), tagOf(tagBase), recipient);
    }
    // The same with a tag given whole (a few tags carry no handle).
    template <typename Packet>
    std::shared_ptr<Packet> addPacketWithTag(std::shared_ptr<Packet> packet, const std::string& tag,
                                             MarloCmdRecipient recipient)
    {
        packet->mTag = tag;
        packet->mCmdRecipient = recipient;
        packet->genRcpPacket();
        mTaskCmdList.push_back(packet);
        return packet;
    }

    // Runs `build(side, recipient)` for the device (side "_Agent", the device recipient) and then, when the
    // partner exists, for the partner (side "_Partner", recipient 3: relayed to it). `build` makes the side's
    // packets with tag bases ending in the side.
    template <typename Build>
    void addForAgentAndPartner(Build build)
    {
        build(std::string("_Agent"), deviceRecipient());
        if (isPartnerExisting()) build(std::string("_Partner"), RECIPIENT_REMOTE_PARTNER);
    }

    // The answer of the packet tagged from `tagBase`; null when none was stored.
    std::shared_ptr<RcpBaseResult> answer(const std::string& tagBase) const;
    template <typename Result>
    std::shared_ptr<Result> answerAs(const std::string& tagBase) const
    {
        return std::dynamic_pointer_cast<Result>(answer(tagBase));
    }
    // The bytes the packet kept; nothing when no answer was stored.
    std::optional<std::vector<uint8_t>> answerBytes(const std::string& tagBase) const;
    std::optional<std::vector<uint8_t>> answerBytesOfTag(const std::string& tag) const;

    // A success record with the task's code.
    std::shared_ptr<BaseMessage> record(double agentValue = 0.0, double partnerValue = 0.0) const;
    // A failure record with the task's code and `reason`, which is also logged.
    std::shared_ptr<BaseMessage> failure(const std::string& reason) const;
    void log(const std::string& text) const;
};

// Little-endian readers of kept answer bytes; the caller has checked the length.
uint32_t unsignedWordAt(const std::vector<uint8_t>& bytes, std::size_t position);
int32_t signedWordAt(const std::vector<uint8_t>& bytes, std::size_t position);

} // namespace chipsdk
