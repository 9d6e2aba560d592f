#pragma once

namespace chipsdk {

// What the settings tasks write on a device object: what they learnt about its partner, channels, type and chip.
// The SDK facade's device objects implement it next to IRegisteredDevice, which reads the same values back.
//
// Threads: written on the engine's threads (the thread that queued a task or the host's receive thread) while
// other threads read; implementations keep the values atomic.
class ISettingsDevice {
public:
    virtual ~ISettingsDevice() = default;

    virtual void SetPartnerExisting(bool isPartnerExisting) = 0;
    virtual void SetAgentChannelFlag(bool isAgentChannel) = 0;
    virtual void SetDeviceType(int deviceType) = 0;
    virtual void SetChipFamily(int chipFamily) = 0;
    virtual void SetProductCategory(int productCategory) = 0;
    virtual void SetDongleLinkType(int linkType) = 0;
    // The recipient byte the dongle uses for the device behind it (0x80, or 0x81 for the other earbud's role).
    virtual void SetRoleByte(unsigned char roleByte) = 0;
};

} // namespace chipsdk
