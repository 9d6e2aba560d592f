#pragma once

#include "chipsdk/task/SettingsTask.h"

#include <functional>

namespace chipsdk {

// Asks the device for its relay destinations; the TWS partner among them becomes the relay destination and sets
// the partner-existing flag (PartnerRelayStep). Record: code 1009, agent value 1.0 when the partner was found.
// Through a dongle (connected device type 2) it first checks the partner's connection state (0x2C80, resent once):
// a state below 3 fails the task; otherwise the state goes to the MMI-state callback after the relay step.
class GetTwsConnectionStatusTask final : public SettingsTask {
public:
    static constexpr const char* kRelayTag = "GET_TWS_CONNECT_STATUS";
    static constexpr const char* kStateTag = "GetMmiStateCmd";

    explicit GetTwsConnectionStatusTask(int handle);
    ~GetTwsConnectionStatusTask() override;

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;
    void registerHandleQueryMmiStateActionCallback(std::function<void(uint8_t)> callback)
    {
        mMmiStateAction = std::move(callback);
    }

private:
    std::function<void(uint8_t)> mMmiStateAction;
};

} // namespace chipsdk
