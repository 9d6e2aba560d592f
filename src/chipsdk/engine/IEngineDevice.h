#pragma once

namespace chipsdk {

// What the command engine reads and writes on a device object besides what packets need: the agent-channel
// flag that a role-handover notification updates, and whether a committed firmware update is rebooting the
// device (a disconnection is then expected and not reported). The SDK facade's device objects implement it
// next to IRegisteredDevice; the engine finds it on the registered device of its handle.
class IEngineDevice {
public:
    virtual ~IEngineDevice() = default;
    virtual void SetAgentChannelFlag(bool isAgentChannel) = 0;
    virtual bool GetDfuCommitFlag() const = 0;
};

} // namespace chipsdk
