#pragma once

#include "chipsdk/command/lea/RcpLEACheckDeviceStatus.h"
#include "chipsdk/task/SettingsTask.h"

namespace chipsdk {

// Checks that the remote LE Audio device of the handle is still connected to the dongle (0x2C93 with its address,
// empty when the local device knows none); a device the dongle reports as gone fails the task after one resend.
// Its record is a plain one (code all ones): its creator leaves it unreported.
class GetLEAConnectionStatusTask final : public SettingsTask {
public:
    explicit GetLEAConnectionStatusTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override { return std::make_shared<BaseMessage>(); }

    static constexpr const char* kCheckTag = "RcpLEACheckDeviceStatus";

    // The remote-device check of `handle`, resent once, as both LE Audio connection tasks send it to the dongle.
    static std::shared_ptr<RcpLEACheckDeviceStatus> makeRemoteDeviceCheck(int handle);
};

} // namespace chipsdk
