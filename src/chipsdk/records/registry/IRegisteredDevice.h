#pragma once

namespace chipsdk {

// What packets and tasks read of a device object: how it is reached, which chip family it belongs to and what the
// SDK has learnt about it. The SDK facade's device objects implement it; the defaults are the values of a new
// device object.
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
    // 0 when the USB-attached device itself is addressed (command recipient 0); any other value when the device
    // is reached through it (recipient 1); 2 adds the connection checks of the partner-status tasks.
    virtual int GetConnectedDeviceType() const { return 0; }
    // Whether the device has a wireless (TWS) partner the tasks address too; false until a partner-status task
    // found one.
    virtual bool IsPartnerExisting() const { return false; }
    // 1 for an earbud pair, 0 for a single device; -1 until the device-type query stored it.
    virtual int GetDeviceType() const { return -1; }
    // The product-category number the category queries stored; 16 (unknown) until then.
    virtual int GetProductCategory() const { return 16; }
    // The firmware-update target: 0/1 single device, 4/5/6 earbud pair, 7 BT-HID; the log-dump commands use it
    // as their command recipient.
    virtual int GetTargetDevice() const { return 0; }
    // The link type of the dongle, which the product-category query stored; 0 until then.
    virtual int GetDongleLinkType() const { return 0; }
};

} // namespace chipsdk
