#pragma once

#include "chipsdk/command/lea/RcpLEASetLinkType.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Sets the dongle's link type; its record is a plain one (code all ones). Sent to the dongle itself.
class LEASetLinkTypeTask final : public OnePacketTask<RcpLEASetLinkType> {
public:
    explicit LEASetLinkTypeTask(int handle)
        : OnePacketTask(handle, TaskEnum::LEA_SET_LINK_TYPE, "LEASetLinkTypeTask", kHighPriority, BaseMessage::kNoCode,
                        {"RcpLEASetLinkType", Value::None, Route::Attached})
    {
    }

    uint8_t mLinkType = 0;

protected:
    std::shared_ptr<RcpLEASetLinkType> makeCommand() override
    {
        auto command = std::make_shared<RcpLEASetLinkType>(mHandle);
        command->mLinkType = mLinkType;
        return command;
    }
};

} // namespace chipsdk
