#pragma once

#include "chipsdk/command/lea/RcpLEAGetDeviceStatus.h"
#include "chipsdk/task/OnePacketTask.h"

#include <functional>
#include <vector>

namespace chipsdk {

// Asks the dongle about the remote device at mAddress and enters what it says into the local device's
// remote-device table (a device the dongle reports as not connected keeps its entry, marked so, and gets none
// when it had none). Record: code 15004, the 7 address bytes raw at the start of the text. Then the action
// callback runs, if one is registered (the LE Audio firmware-update controls wait for the device with it).
class LEAGetDeviceStatusTask final : public OnePacketTask<RcpLEAGetDeviceStatus> {
public:
    explicit LEAGetDeviceStatusTask(int handle);
    ~LEAGetDeviceStatusTask() override;

    std::shared_ptr<BaseMessage> getResults() override;
    void RegisterActionCallback(std::function<void()> callback) { mAction = std::move(callback); }

    std::vector<uint8_t> mAddress;

protected:
    std::shared_ptr<RcpLEAGetDeviceStatus> makeCommand() override;

private:
    std::function<void()> mAction;
};

} // namespace chipsdk
