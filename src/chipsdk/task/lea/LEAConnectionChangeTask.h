#pragma once

#include "chipsdk/command/lea/RcpLEAConnect.h"
#include "chipsdk/task/OnePacketTask.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chipsdk {

// Asks the dongle to connect (flag 1) or disconnect (flag 0) the remote device at mAddress. Done as soon as the
// dongle accepts and echoes the address (an answer echoing another address fails the task); the remote-device
// table changes through the dongle's notifications and the next status or list query. Sent to the dongle itself.
class LEAConnectionChangeTask : public OnePacketTask<RcpLEAConnect> {
public:
    // The 7 address bytes of the remote device.
    std::vector<uint8_t> mAddress;
    uint8_t mConnect;

protected:
    LEAConnectionChangeTask(int handle, TaskEnum taskEnum, const std::string& className, uint32_t code, uint8_t connect)
        : OnePacketTask(handle, taskEnum, className, kHighPriority, code,
                        {"RcpLEAConnect", Value::None, Route::Attached}),
          mConnect(connect)
    {
    }

    std::shared_ptr<RcpLEAConnect> makeCommand() override
    {
        auto command = std::make_shared<RcpLEAConnect>(mHandle);
        command->mConnect = mConnect;
        command->mAddress = mAddress;
        return command;
    }
};

} // namespace chipsdk
