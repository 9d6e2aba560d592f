#pragma once

#include "chipsdk/link/IHostDataListener.h"

#include <string>

namespace chipsdk {

class MarloCommonControl;

// Registered by a control with its host: hands received packets to the control's response handling.
class HostDataListenerAction : public IHostDataListener {
public:
    HostDataListenerAction(int handle, MarloCommonControl* control);
    ~HostDataListenerAction() override;

    bool onHostPacketReceived(std::vector<uint8_t>& packet) override;
    void onHostScheduleTimeout(ITxScheduledData*) override {}

private:
    MarloCommonControl* mControl;
    std::string mTag;
    [[maybe_unused]] int mHandle; // the link the control listens on
};

// Registered by a control with its host: turns link events into result records.
class HostStateListenerAction : public IHostStateListener {
public:
    HostStateListenerAction(int handle, MarloCommonControl* control);
    ~HostStateListenerAction() override;

    void onHostConnected() override {}
    void onHostDisconnected() override;
    void onHostWaitingConnectable() override {}
    void onHostInitialized() override {}
    void onHostError(int error) override;
    int GetHandle() override { return mHandle; }

private:
    MarloCommonControl* mControl;
    std::string mTag;
    int mHandle;
};

} // namespace chipsdk
