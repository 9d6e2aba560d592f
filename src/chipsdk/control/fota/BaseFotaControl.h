#pragma once

#include "chipsdk/engine/MarloCommonControl.h"
#include "chipsdk/records/fota/FotaData.h"
#include "chipsdk/records/fota/FotaSettings.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

namespace chipsdk {

// Where a stage's progress lies in the run's 0-100 %: the percentage it starts at (-1: the stage reports none) and
// the share it covers.
struct FotaProgressStartPortion {
    int32_t start = -1;
    int32_t portion = 0;
};

// What every firmware-update control shares, for one device and for a pair alike: a run that queries the device's
// update state, transfers the image in resumable stages (done stages dropped through skip types), waits for the
// commit with keep-alive pings, commits, reconnects after the reboot and reports the outcome. The subclasses give
// the tasks of their family (which query, which stages, which commit) and the few numbers that differ.
//
// Every run ends with one final record: "Commit ok" (10012, STATUS_DFU_SUCCESS), or a failure (10013 "Commit fail",
// the engine's failure and time-out records, 10005 a device cancel, 10006 PING_FAIL, 10007 REBOOT_FAIL, 10014 a
// user cancel, a failure record when the transfer ends in a state other than the verified one or without a
// firmware path). "Commit ok" is reported only when the device came back in the committed state.
//
// Waits: every pause and timer is on the control's SDK clock. No pause is made on the engine's receive thread or
// under the control's lock: the decision after a state query waits on a one-shot timer (the query's own record is
// held back until the decision's records are out, so they come first), the reconnection after the reboot runs on
// the reconnect timer's thread, and background pacing delays the next frame with a timer instead of blocking the
// transmit path.
//
// Threads: the public operations on the caller's thread; the engine's hooks, progress and the task callbacks on
// the host's receive thread under the control's lock; ping, reconnect and pacing ticks on their timers' threads.
// The flags are atomic; timers are created and retired under the control's lock (the pacing timer under its own
// leaf lock, as getData runs under the transmit scheduler's lock) and joined outside it.
class BaseFotaControl : public MarloCommonControl {
public:
    static constexpr uint32_t kCodeProgress = 10000;
    static constexpr uint32_t kCodeDeviceCancel = 10005;
    static constexpr uint32_t kCodePingFail = 10006;
    static constexpr uint32_t kCodeReconnect = 10007;
    static constexpr uint32_t kCodeConnected = 10008;
    static constexpr uint32_t kCodeRunNotice = 10010;
    static constexpr uint32_t kCodeReadyToCommit = 10011;
    static constexpr uint32_t kCodeCommitOk = 10012;
    static constexpr uint32_t kCodeCommitFail = 10013;
    static constexpr uint32_t kCodeSppState = 5002;

    // The device's update states that a run writes and decides on (the same for one device and for each side of
    // a pair).
    static constexpr uint16_t kStateEraseStart = 0x0200;
    static constexpr uint16_t kStateEraseComplete = 0x0201;
    static constexpr uint16_t kStateWriteStart = 0x0210;
    static constexpr uint16_t kStateVerified = 0x0211;
    static constexpr uint16_t kStateCommitted = 0x0101;

    static constexpr int kBackgroundPauseMs = 200;
    static constexpr int kDecisionPauseMs = 1000;
    static constexpr int kReopenPauseMs = 500;
    static constexpr int kRemotePollMs = 5000;
    static constexpr int kAfterReconnectPauseMs = 5000;
    static constexpr int kActiveWindow = 4;

    BaseFotaControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener,
                    const std::string& name, const std::string& lockerKey);
    ~BaseFotaControl() override;

    // Starts a run: the settings' threshold and firmware paths go to the handle's update state, then the
    // information query, whose answer decides the next step (handleQueriedStates).
    virtual void startDataTransfer(FotaSettings settings);
    // Starts the commit of an image that passed its integrity check (the application answers 10011 with it).
    void startCommitProcess(uint32_t batteryThreshold);
    // The user stops the run. A commit under way is never interrupted: it goes on to its outcome.
    void StopCurrentTaskAndCancelFota();
    // Reads the device's firmware version (and, where it applies, its link state) without starting a run.
    virtual void requestDFUInfo() = 0;
    // The decision after every state query (the query tasks' callback): the run-status notice at once, the
    // decision itself a second later on a timer.
    void handleQueriedStates();
    // After the commit's answer: waits for the device to come back (the commit task's callback).
    virtual void checkReconnect();

    // The engine's hooks.
    std::vector<uint8_t> getData() override;
    void clearResource() override;
    bool isNotifyFromDevice(std::vector<uint8_t>& frame) override;
    bool isDeviceRhoDone(std::vector<uint8_t>& frame) override;
    void stopAllTimer() override;
    void notifyAppListenerProgress(AgentClientEnum side, std::shared_ptr<MarloBaseTask> task, unsigned int sent,
                                   unsigned int total) override;
    bool isDeviceCancelRequest(std::vector<uint8_t>& frame) override;
    void reportTaskResult(const std::shared_ptr<MarloBaseTask>& task, const BaseMessage& result) override;
    void setCancelFlag(bool cancelled) override;
    void setCommitFlag(bool committing) override;
    bool GetCommitFlag() override { return mIsDoingCommit; }
    bool isDeviceCancelled() override { return mIsDeviceCancelled; }
    bool isUserCancelled() override { return mIsUserCancelled; }
    void cancelFota() override;

    void setPingTimerFlag(bool enabled) { mIsPingEnabled = enabled; }
    bool isFotaRunning() const { return mIsFotaRunning; }
    bool isRemoteReconnected() const { return mIsRemoteReconnected; }

    void startPingTimerTask();
    void stopPingTimerTask();
    void StopReconnectTimerTask();
    void clearCounter();
    FotaProgressStartPortion getStartPortion(std::shared_ptr<MarloBaseTask> task);

protected:
    // ---- what a family gives ----
    // Stores the run's threshold and paths (and the family's pages per command) in the handle's state.
    virtual void storeRunSettings(FotaData& data, const FotaSettings& settings) = 0;
    virtual int startWindow() const = 0;
    // The information query that starts a run; its callback is the decision.
    virtual std::shared_ptr<MarloBaseTask> makeInformationQuery(std::function<void()> decision) = 0;
    // The device (both sides) holds a verified image and waits for the commit.
    virtual bool isReadyToCommit(const FotaData& data) const = 0;
    // The device (both sides) came back in the committed state.
    virtual bool isCommitted(const FotaData& data) const = 0;
    // The firmware files of the run (each must name a readable file).
    virtual std::vector<std::string> firmwarePaths(const FotaData& data) const = 0;
    virtual void clearFirmwarePaths(FotaData& data) = 0;
    virtual std::string describeStates(const FotaData& data) const = 0;
    // Queues the transfer stages and their skip registrations.
    virtual void queueStages() = 0;
    // Queues the commit (and what must precede it); the commit task's callback is checkReconnect.
    virtual void queueCommit() = 0;
    // Tasks of the commit step that run before the commit command itself (a failure there means nothing was
    // committed).
    virtual bool isBeforeCommitCommand(const MarloBaseTask& task) const = 0;
    virtual std::shared_ptr<MarloBaseTask> makePingTask() = 0;
    virtual bool isDualCancel() const = 0;
    // The route of the answers to a device's stop request.
    virtual MarloCmdRecipient stopAnswerRecipient() const = 0;
    // Where a stage lies in the progress, and the number of commands its progress counts (0: the task's own).
    virtual FotaProgressStartPortion stageShare(const MarloBaseTask& task, uint32_t& commandTotal) = 0;
    // What a reconnected device is asked again; its answer calls the decision.
    virtual void queueAfterReconnect() = 0;
    // The pause before the first reopen of a device attached over USB, and before polling one behind it.
    virtual int localReconnectFirstPauseMs() const = 0;
    virtual int remoteReconnectFirstPauseMs() const = 0;

    // ---- shared steps the families call or refine ----
    // One poll of a device behind the attached one; the base asks its MMI state.
    virtual void reOpenRemoteDevice();
    // The handle the device answers under after the reboot (the control's own unless it can change).
    virtual int reconnectedHandle() const { return mHandle; }
    // Polls a device behind the attached one after the family's first pause, every 5 s, until it is back.
    void startRemotePolling();
    // A change of the updated device's link state: reported as a notice (code 0, `text`), and when the device
    // behind the attached one is gone in the middle of a transfer the run ends with it (STATUS_CANCEL).
    void reportLinkState(const std::string& text, bool disconnected);
    // Queues an MMI-state query whose answer goes to `onState`, and reports the poll ("Reconnect n...").
    void pollMmiState(std::function<void(uint8_t)> onState);
    virtual void notifyConnected();
    // Reopens the link of the attached device once ("Reconnect(0x..) n..." first).
    bool reOpenDevice(std::stop_token stop = {});
    // Starts the reconnect timer with `tick` (replacing a running one); `tick` gets the token that stopping the
    // reconnection sets, for the pauses inside it.
    void StartReconnectTimerTask(int periodMs, std::function<void(std::stop_token)> tick);
    // The local reconnection: reopens until the device is back or the attempts are used up.
    void checkReconnectTask(std::stop_token stop);
    void checkRemoteReconnectTask();
    void checkSppConnection(uint8_t mmiState);
    void checkSppReconnection(uint8_t mmiState);
    // Counts one reconnect attempt and returns its number.
    uint32_t nextReconnectAttempt();
    // False, after reporting REBOOT_FAIL and ending the reconnection, when `attempt` is past the limit.
    bool withinReconnectLimit(uint32_t attempt);
    bool countReconnectAttempt() { return withinReconnectLimit(nextReconnectAttempt()); }
    // The device is back: "Connect OK", then what it is asked again.
    void reportConnected();
    // A pause on the control's clock; false when `stop` ended it early.
    bool pause(int ms, std::stop_token stop = {});
    void report(uint32_t code, StatusCode status, const std::string& text);
    std::string handleText() const;
    std::shared_ptr<FotaData> fotaData() const;
    MarloCmdRecipient fotaRecipient() const;

    std::atomic<bool> mIsDeviceCancelled{false};
    std::atomic<bool> mIsUserCancelled{false};
    std::atomic<int32_t> mMaxReconnectCount{30};
    std::atomic<bool> mIsRemoteReconnected{false};
    std::atomic<bool> mIsDoingCommit{false};
    std::atomic<bool> mIsFotaRunning{false};
    std::atomic<int32_t> mReconnectRetryDelayMs{3000};
    std::atomic<int32_t> mMaxPingNoRespCount{3};
    std::atomic<int32_t> mPingIntervalMs{9000};
    std::atomic<bool> mIsPingEnabled{true};

private:
    void SendPingReqTask(uint64_t generation);
    void reconnectTick(uint64_t generation, const std::function<void(std::stop_token)>& tick, std::stop_token stop);
    // Background pacing: the next frame may go at mNextBackgroundFrame; until then a one-shot timer waits.
    bool mayHandOutBackgroundFrame();
    void schedulePacedSend(SdkClock::Duration delay);
    void onPacingTick(uint64_t generation);
    void cancelPacing();
    // A run that cannot go on: one failure record, the run is over.
    void endRun(uint32_t code, const std::string& text);
    // The decision on the states a query found, after the decision pause (the decision timer's tick).
    void decideOnQueriedStates(uint64_t generation);
    // Drops a decision not yet taken and the query record it holds (under the control's lock).
    void retireDecision();
    // The recipient byte of the updated device's own frames, when it is behind the attached one.
    std::optional<uint8_t> updatedDeviceRecipientByte() const;

    std::unique_ptr<TimerThread> mFotaPingTimer;  // guarded by the control's lock
    uint64_t mPingGeneration = 0;                 // guarded by the control's lock
    std::unique_ptr<TimerThread> mReconnectTimer; // guarded by the control's lock
    uint64_t mReconnectGeneration = 0;            // guarded by the control's lock
    std::stop_source mReconnectStop;              // guarded by the control's lock
    // The pending decision: its timer, the query it decides on and that query's record, held until the decision's
    // own records are out (all guarded by the control's lock).
    std::unique_ptr<TimerThread> mDecisionTimer;
    uint64_t mDecisionGeneration = 0;
    std::shared_ptr<MarloBaseTask> mDecidingQuery;
    std::optional<BaseMessage> mHeldQueryRecord;
    uint64_t mHeldQueryCallId = 0;

    std::mutex mPacingLock; // a leaf: getData runs under the transmit scheduler's lock
    std::unique_ptr<TimerThread> mPacingTimer;
    uint64_t mPacingGeneration = 0;
    bool mPacedSendPending = false;
    SdkClock::TimePoint mNextBackgroundFrame{};
};

} // namespace chipsdk
