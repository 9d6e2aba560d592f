#pragma once

#include "chipsdk/control/fota/BaseFotaControl.h"

namespace chipsdk {

// Updates the firmware of one device: the one attached over USB HID (route 0) or the one it relays to (route 1).
//
// A run: the information query (version, state, start); then, unless the device already holds a verified image,
// the twelve stages (inquiry, erase status, comparison, state "erase start", transaction, erase, state "erase
// complete", state "write start", programming, integrity check, state "integrity check success", state query),
// with the comparison and erase stages dropped where the device has their work already; 10011 when the image is
// verified, pings until the commit; the commit after a battery check; the reconnection after the reboot; the
// outcome from the state the device comes back with.
//
// Threads: as BaseFotaControl.
class MarloFotaControl : public BaseFotaControl {
public:
    MarloFotaControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener);
    ~MarloFotaControl() override;

    void requestDFUInfo() override;

protected:
    MarloFotaControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener,
                     const std::string& name, const std::string& lockerKey);

    void storeRunSettings(FotaData& data, const FotaSettings& settings) override;
    int startWindow() const override { return kActiveWindow; }
    std::shared_ptr<MarloBaseTask> makeInformationQuery(std::function<void()> decision) override;
    bool isReadyToCommit(const FotaData& data) const override { return data.mSingleFotaState == kStateVerified; }
    bool isCommitted(const FotaData& data) const override { return data.mSingleFotaState == kStateCommitted; }
    std::vector<std::string> firmwarePaths(const FotaData& data) const override { return {data.mAgentBinPath}; }
    void clearFirmwarePaths(FotaData& data) override { data.mAgentBinPath.clear(); }
    std::string describeStates(const FotaData& data) const override;
    void queueStages() override;
    void queueCommit() override;
    bool isBeforeCommitCommand(const MarloBaseTask& task) const override;
    std::shared_ptr<MarloBaseTask> makePingTask() override;
    bool isDualCancel() const override { return false; }
    MarloCmdRecipient stopAnswerRecipient() const override { return RECIPIENT_LOCAL; }
    FotaProgressStartPortion stageShare(const MarloBaseTask& task, uint32_t& commandTotal) override;
    void queueAfterReconnect() override;
    int localReconnectFirstPauseMs() const override { return 5000; }
    int remoteReconnectFirstPauseMs() const override { return 1000; }
};

} // namespace chipsdk
