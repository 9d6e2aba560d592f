#pragma once

namespace chipsdk {

// What the packets need to know of a device object when they address it through a dongle.
// The SDK facade's device objects implement it.
//
// Threads: may be called from any thread (packets are built on task threads and parsed on the
// receive thread); implementations keep the values readable without a data race.
class IRegisteredDevice {
public:
    virtual ~IRegisteredDevice() = default;

    // 1 when the device is an LE Audio device reached through the dongle; 0 after construction.
    virtual unsigned char GetConnectionMode() const = 0;
    // The recipient byte the dongle uses for the headset behind it (0x80 unless the role query
    // stored another value).
    virtual unsigned char GetRoleByte() const = 0;
    // The chip-family number the product-category query stored; -1 until then. Numbers above 100
    // are the newer chip families, whose NV keys differ (ChipFamily.h).
    virtual int GetChipFamily() const { return -1; }
    // Set when the agent is the earbud that owns the even gesture ids; clear after construction.
    virtual bool GetAgentChannelFlag() const { return false; }
};

} // namespace chipsdk
