#pragma once

#include "chipsdk/control/fota/BaseFotaControl.h"

namespace chipsdk {

// Updates an earbud pair, the agent and its partner, through one link: the agent attached over USB (route 0,
// target 4) or behind the dongle (route 1, targets 5 and 6; with 5 the partner's battery is checked too). The
// dual commands carry both sides in one frame; the partner's page programs are relayed through the agent.
//
// A run: the information query (batteries, versions, both states, dual start); then, unless both sides hold a
// verified image, the sixteen stages (partner relay destination, dual inquiry, erase status, comparison,
// transaction, state "erase start", erase, "erase complete", "write start", agent programming, partner
// programming, agent integrity check, agent state "integrity check success", partner integrity check, both states
// "integrity check success", state query), with the stages the device has done dropped by skip type; 10011 when
// both are verified, pings until the commit; the commit after a battery check; the reconnection; the outcome.
//
// Threads: as BaseFotaControl.
class MarloRelayFotaControl : public BaseFotaControl {
public:
    MarloRelayFotaControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener);
    ~MarloRelayFotaControl() override;

    void requestDFUInfo() override;

protected:
    MarloRelayFotaControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener,
                          const std::string& name, const std::string& lockerKey);

    void storeRunSettings(FotaData& data, const FotaSettings& settings) override;
    int startWindow() const override { return 3; }
    std::shared_ptr<MarloBaseTask> makeInformationQuery(std::function<void()> decision) override;
    bool isReadyToCommit(const FotaData& data) const override;
    bool isCommitted(const FotaData& data) const override;
    std::vector<std::string> firmwarePaths(const FotaData& data) const override;
    void clearFirmwarePaths(FotaData& data) override;
    std::string describeStates(const FotaData& data) const override;
    void queueStages() override;
    void queueCommit() override;
    bool isBeforeCommitCommand(const MarloBaseTask& task) const override;
    std::shared_ptr<MarloBaseTask> makePingTask() override;
    bool isDualCancel() const override { return true; }
    MarloCmdRecipient stopAnswerRecipient() const override { return fotaRecipient(); }
    FotaProgressStartPortion stageShare(const MarloBaseTask& task, uint32_t& commandTotal) override;
    void queueAfterReconnect() override;
    int localReconnectFirstPauseMs() const override { return 20000; }
    int remoteReconnectFirstPauseMs() const override { return 5000; }

    // How a route-1 pair is checked after a reboot and on a version request: its AWS role (the dongle's
    // recipient byte) and its link state.
    void queueRemoteLinkChecks(bool reportLinkState);
};

} // namespace chipsdk
