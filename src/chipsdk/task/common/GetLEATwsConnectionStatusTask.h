#pragma once

#include "chipsdk/task/SettingsTask.h"

namespace chipsdk {

// The LE Audio form of GetTwsConnectionStatusTask: through a dongle (connected device type 2) it first checks that
// the remote LE Audio device is still there (a device the dongle reports as gone fails the task after one resend),
// then asks for the relay destinations and stores the partner (PartnerRelayStep). Record: code 1009, agent value
// 1.0 when the partner was found.
class GetLEATwsConnectionStatusTask final : public SettingsTask {
public:
    explicit GetLEATwsConnectionStatusTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;
};

} // namespace chipsdk
