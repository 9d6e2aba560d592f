#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chipsdk {

// An item the transmit scheduler can send for: a control with frames to send.
class ITxScheduledData {
public:
    enum Priority : int { High = 0, Middle = 1, Low = 2, None = 3 };

    virtual ~ITxScheduledData() = default;
    // The next frame to send; empty when there is none.
    virtual std::vector<uint8_t> getData() = 0;
    // High, Middle, Low or None; any other value counts as None.
    virtual int getPriority() = 0;
    // The key with which the item's owner unlocks the scheduler.
    virtual std::string getLockerKey() = 0;
};

// How the scheduler reaches its host.
class ITxScheduleListener {
public:
    virtual ~ITxScheduleListener() = default;
    virtual bool onScheduleUpdated(std::vector<uint8_t>& frame) = 0;
    virtual void onScheduleTimeout(ITxScheduledData* item) = 0;
};

} // namespace chipsdk
