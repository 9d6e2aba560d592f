#pragma once

#include "chipsdk/base/BaseMessage.h"
#include "chipsdk/base/ConcurrentQueue.h"
#include "chipsdk/base/GuardedString.h"
#include "chipsdk/base/SdkClock.h"
#include "chipsdk/base/SdkEnums.h"
#include "chipsdk/base/TimerThread.h"
#include "chipsdk/command/BaseRcpPacket.h"
#include "chipsdk/command/MarloCmdRecipient.h"
#include "chipsdk/engine/ApiObject.h"
#include "chipsdk/engine/HostListenerActions.h"
#include "chipsdk/engine/RespHandler.h"
#include "chipsdk/link/AbstractHost.h"
#include "chipsdk/link/ITxScheduledData.h"
#include "chipsdk/task/MarloBaseTask.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace chipsdk {

// The command engine every control of a device derives from. It runs queued tasks one at a time and sends the
// running task's packets through the host's transmit scheduler with a window of outstanding commands; a response
// timer resends unanswered commands and finally fails them; answers arrive through the control's listener
// actions on the host's receive thread; every event and outcome is delivered as a BaseMessage to the result
// callbacks and, for completing statuses, to the device's API scheduler.
//
// Locks, in the only order they are taken:
//   mControlLock (recursive) guards the queues' consistency, the current task and the skip lists. It may be held
//     while calling the transmit scheduler, the callbacks and the tasks.
//   the transmit scheduler's lock: held by the scheduler while it calls getData/getPriority/getLockerKey, which
//     therefore take only the two leaf locks below, never mControlLock.
//   mWindowLock guards the window (mRespHandler) and mTimerLock the response timer; both are leaves, never held
//     while calling out.
// The handle and the tag change when the device comes back under another handle (SetHandle, under mControlLock);
// both are read from any thread without mControlLock: the handle is atomic, the tag a GuardedString.
// Work that must not run under mControlLock is deferred until the outermost holder releases it: joining stopped
// timers (a tick may be waiting for the lock) and telling the API schedule listener that a call ended (the next
// call may start on another control, whose lock another thread may hold while waiting for ours).
//
// Threads: addTask and the API operations on the caller's thread; answers on the host's receive thread; ticks on
// the response timer's thread; getData on whichever thread drives the transmit scheduler.
class MarloCommonControl : public ITxScheduledData {
public:
    using UpdateResultCallback = void (*)(unsigned int status, unsigned int code, const char* text);
    using UpdateApiResultCallback = void (*)(BaseMessage result);
    using ResultObserver = std::function<void(const BaseMessage&)>;

    static constexpr uint32_t kCodeProgress = 10000;
    static constexpr uint32_t kCodeStarted = 10001;
    static constexpr uint32_t kCodeResent = 10002;
    static constexpr uint32_t kCodeHostError = 10016;
    static constexpr uint32_t kCodeIndication = 20004;
    static constexpr const char* kDefaultLockerKey = "CommonControlKey";

    MarloCommonControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener);
    ~MarloCommonControl() override;
    MarloCommonControl(const MarloCommonControl&) = delete;
    MarloCommonControl& operator=(const MarloCommonControl&) = delete;

    void init();
    void SetHandle(int handle, std::string name);
    void setTargetDeviceRole(MarloCmdRecipient role);
    void registerUpdateResultCallback(UpdateResultCallback callback);
    void registerUpdateApiResultCallback(UpdateApiResultCallback callback);
    // Sees every record after the two callbacks (the app-side bridge and tests use it); null removes it.
    void setResultObserver(ResultObserver observer);

    void addTask(std::shared_ptr<MarloBaseTask> task);
    void addSkipTask(SkipType type, std::shared_ptr<MarloBaseTask> task);
    std::shared_ptr<MarloBaseTask> getCurrentTask();
    std::size_t getTaskCmdCount() { return mTaskCmdQueue.size(); }

    // The transmit scheduler's side.
    std::vector<uint8_t> getData() override;
    int getPriority() override;
    std::string getLockerKey() override;

    virtual void clearResource();
    void destroy();

    // Device-event hooks; the firmware and settings controls override them.
    virtual bool isNotifyFromDevice(std::vector<uint8_t>& packet);
    virtual bool isDeviceRhoDone(std::vector<uint8_t>&) { return false; }
    virtual void stopAllTimer();
    virtual void notifyAppListenerProgress(AgentClientEnum, std::shared_ptr<MarloBaseTask>, unsigned int, unsigned int)
    {
    }
    virtual bool isDeviceCancelRequest(std::vector<uint8_t>&) { return false; }
    virtual void setCancelFlag(bool) {}
    // Delivers the record of a reported task when it ends; a control may hold it back and deliver it itself.
    virtual void reportTaskResult(const std::shared_ptr<MarloBaseTask>& task, const BaseMessage& result)
    {
        updateResult(result, task->mCallId);
    }
    virtual void setCommitFlag(bool) {}
    virtual bool GetCommitFlag() { return false; }
    virtual bool isDeviceCancelled() { return false; }
    virtual bool isUserCancelled() { return false; }
    virtual void cancelFota() {}
    virtual bool IsLEAScanNotification(std::vector<uint8_t>&) { return false; }
    virtual bool execApi(ApiObject api);
    // Runs execApi for a call the device's scheduler started: the tasks it queues, and the records made on this
    // thread meanwhile, belong to that call, and their completion ends that call only.
    bool runApi(ApiObject api);

    // Response timer, retries and result delivery.
    void startRspTimer();
    void stopRspTimer();
    void RspTimeoutTask(uint64_t timerGeneration);
    bool doTimeoutRetry();
    bool doFailRetry(const std::shared_ptr<BaseRcpPacket>& cmd);
    void setRespTimeout(unsigned int ms);
    // Delivers a record; a completing one ends the API call it belongs to: the call being run on this thread,
    // else the current task's call (any call of the control's key when neither is known).
    void updateResult(const BaseMessage& message);
    // As above for the call `callId` (kAnyCall: whichever call of the control's key runs).
    static constexpr uint64_t kAnyCall = 0;
    void updateResult(const BaseMessage& message, uint64_t callId);
    void doCallbackByThread(const BaseMessage& message);
    static std::string timeToString(
        std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>& point);

    // The engine's own API operations.
    void doGetProductCategory(ApiObject api);
    void doGetDeviceType(ApiObject api);
    void doGetTwsConnectStatus(ApiObject api);
    void doGetAgentChannel(ApiObject api);
    void doCheckRemoteStatus(ApiObject api);
    void doCustomReadNv(ApiObject api);
    void doCustomWriteNv(ApiObject api);
    void doCustomRcp(ApiObject api);
    void ClearBufferCallBack();
    // Set once a custom RCP command has been started: the custom-command receive state, which the device's
    // CustomRcpReceiverStop ends. Read and written from any thread.
    bool customCommandFlag() const { return mCustomCommandFlag.load(); }
    void setCustomCommandFlag(bool active) { mCustomCommandFlag.store(active); }

    // Called by the listener actions.
    bool handleReceivedPacket(std::vector<uint8_t>& packet);
    void handleHostDisconnected();
    void handleHostError(int error);

    // Internal steps, public for the firmware controls that drive them.
    void runNextTask();
    void checkSkipTask();
    bool startTask(std::shared_ptr<MarloBaseTask> task);
    void slindingToSendCmd();
    void execNextCmd();

    int handle() const { return mHandle.load(); }
    std::string tag() const { return mTag.get(); }
    std::size_t windowSize();
    bool isRspTimerRunning();

    std::atomic<uint32_t> SLINDING_WINDOW_COUNT{1};

protected:
    // Holds mControlLock and runs the deferred work when the outermost holder lets go.
    class ControlLock {
    public:
        explicit ControlLock(MarloCommonControl& control);
        ~ControlLock();
        ControlLock(const ControlLock&) = delete;
        ControlLock& operator=(const ControlLock&) = delete;

    private:
        MarloCommonControl& mControl;
    };

    // Runs after a finished task's record has been delivered and before the next task starts, under the lock.
    virtual void onTaskFinished(const std::shared_ptr<MarloBaseTask>&) {}
    // Takes a timer that is no longer wanted and destroys (joins) it once the outermost holder of the control's
    // lock lets go, as the response timer is: one of its ticks may be waiting for that lock. Its owner makes sure a
    // tick that still runs finds itself stale. A timer retired from its own tick ends its loop now and is joined
    // later by another thread.
    void retireTimer(std::unique_ptr<TimerThread> timer);

    void setCurrentTask(std::shared_ptr<MarloBaseTask> task);
    // Takes a task that finished or was dropped out of every skip list: nothing can skip it any more, and the
    // lists would otherwise keep it, and all it holds, for the control's life.
    void unfileSkipTask(const std::shared_ptr<MarloBaseTask>& task);
    // Reports a failure record for a reported task that cannot run, so that its API call ends.
    void reportTaskNotRun(const std::shared_ptr<MarloBaseTask>& task, const std::string& reason);
    void finishCurrentTask();
    // Continues after commands that expect no answer have been handed out.
    void advanceAfterHandOut();
    // Ends the call of an API operation that queues nothing.
    void refuseApi(const ApiObject& api, uint32_t code, const std::string& reason);
    bool queueReportedTask(std::shared_ptr<MarloBaseTask> task);
    void unlockScheduler();

    // The clock in force when the control was made: response windows and resends are measured on it.
    std::shared_ptr<SdkClock> mClock;
    std::unique_ptr<TimerThread> mRspTimer;
    UpdateResultCallback mUpdateResultCallback = nullptr;
    UpdateApiResultCallback mUpdateApiResultCallback = nullptr;
    ResultObserver mResultObserver;
    std::string mLockerKey = kDefaultLockerKey;
    std::atomic<uint32_t> mRespTimeout{2000};
    std::atomic<int> mHandle;
    GuardedString mTag;
    std::recursive_mutex mControlLock;
    std::shared_ptr<AbstractHost> mHost;
    IApiScheduleListener* mApiScheduleListener;
    ConcurrentQueue<std::shared_ptr<BaseRcpPacket>> mTaskCmdQueue;
    ConcurrentQueue<std::shared_ptr<MarloBaseTask>> mTaskQueue;
    std::vector<RespHandler> mRespHandler; // guarded by mWindowLock
    std::shared_ptr<MarloBaseTask> mCurrentTask;
    std::map<SkipType, std::vector<std::shared_ptr<MarloBaseTask>>> mSkipTaskMap;

private:
    struct ApiNotice {
        bool clear; // true: drop every queued call; false: the current call ended
        std::string lockerKey;
        uint64_t callId = kAnyCall; // the call that ended
    };
    // The call this thread is running execApi for, if it is this control's.
    std::optional<uint64_t> callRunHere() const;

    void releaseControlLock();

    std::mutex mWindowLock;
    std::mutex mTimerLock;
    uint64_t mRspTimerGeneration = 0;                         // guarded by mTimerLock
    std::vector<std::unique_ptr<TimerThread>> mRetiredTimers; // guarded by mTimerLock
    int mLockDepth = 0;                                       // guarded by mControlLock
    std::atomic<uint64_t> mLastCallId{kAnyCall};              // the call most recently handed to runApi
    std::vector<ApiNotice> mPendingApiNotices;                // guarded by mControlLock
    std::atomic<int> mCurrentPriority{ITxScheduledData::None};
    std::atomic<bool> mHandedOutNoResponse{false};
    std::atomic<bool> mCustomCommandFlag{false};
    bool mInSliding = false; // guarded by mControlLock
    std::unique_ptr<HostDataListenerAction> mDataAction;
    std::unique_ptr<HostStateListenerAction> mStateAction;
    bool mRegistered = false;
    // The key init registered the listener actions under: the tag may have changed since (SetHandle).
    std::string mListenerKey;
};

} // namespace chipsdk
