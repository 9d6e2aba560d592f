#pragma once

#include "chipsdk/command/mmi/HandlePhoneCmd.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// A phone-call action: 0, 1 and 2 send the action codes 0x003B, 0x0038 and 0x003C, any other value 0x0000. The
// creator writes mAction before it queues the task; the record echoes it.
class HandlePhoneTask final : public OnePacketTask<HandlePhoneCmd> {
public:
    explicit HandlePhoneTask(int handle)
        : OnePacketTask(handle, TaskEnum::HANDLE_PHONE, "HandlePhoneTask", kHighPriority, 5003,
                        {"HandlePhoneCmd", Value::Sent})
    {
    }

    // The action code of a phone action.
    static uint16_t actionCode(int32_t action)
    {
        switch (action) {
            case 0:
                return 0x003B;
            case 1:
                return 0x0038;
            case 2:
                return 0x003C;
            default:
                return 0x0000;
        }
    }

    int32_t mAction = 0;

protected:
    std::shared_ptr<HandlePhoneCmd> makeCommand() override
    {
        auto command = std::make_shared<HandlePhoneCmd>(mHandle);
        command->mActionCode = actionCode(mAction);
        return command;
    }
    double sentValue() const override { return static_cast<uint32_t>(mAction); }
};

} // namespace chipsdk
