#pragma once

#include <cstdint>
#include <vector>

namespace chipsdk {

class ITxScheduledData;

// Receives the packets the host assembles (recipient byte first) and the scheduler's lock time-outs.
class IHostDataListener {
public:
    virtual ~IHostDataListener() = default;
    // True when the packet was for this listener; it is then offered to no other.
    virtual bool onHostPacketReceived(std::vector<uint8_t>& packet) = 0;
    virtual void onHostScheduleTimeout(ITxScheduledData* data) = 0;
};

// Hears about the host's link state.
class IHostStateListener {
public:
    virtual ~IHostStateListener() = default;
    virtual void onHostConnected() = 0;
    virtual void onHostDisconnected() = 0;
    virtual void onHostWaitingConnectable() = 0;
    virtual void onHostInitialized() = 0;
    virtual void onHostError(int error) = 0;
    // The device handle of the listener's control.
    virtual int GetHandle() = 0;
};

} // namespace chipsdk
