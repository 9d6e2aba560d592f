#pragma once

#include "chipsdk/command/lea/RcpLEAScan.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Starts or stops the dongle's scan for LE Audio devices; its record is a plain one (code all ones). Sent to the dongle
// itself.
class LEAScanTask final : public OnePacketTask<RcpLEAScan> {
public:
    explicit LEAScanTask(int handle)
        : OnePacketTask(handle, TaskEnum::LEA_SCAN, "LEAScanTask", kHighPriority, BaseMessage::kNoCode,
                        {"RcpLEAScan", Value::None, Route::Attached})
    {
    }

    // 1 starts the scan, 0 stops it.
    uint8_t mScanEnable = 1;
    // Passed to the dongle as it is.
    uint16_t mScanParam = 10;

protected:
    std::shared_ptr<RcpLEAScan> makeCommand() override
    {
        auto command = std::make_shared<RcpLEAScan>(mHandle);
        command->mScanEnable = mScanEnable;
        command->mScanParam = mScanParam;
        return command;
    }
};

} // namespace chipsdk
