#include "chipsdk/engine/MarloCommonControl.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/EnumUtility.h"
#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/engine/EngineTaskFactory.h"
#include "chipsdk/engine/IEngineDevice.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "chipsdk/records/registry/DeviceRegistry.h"

#include <algorithm>
#include <ctime>
#include <exception>

namespace chipsdk {

namespace {

BaseMessage record(uint32_t code, StatusCode status, const std::string& text)
{
    BaseMessage message;
    message.code = code;
    message.status = status;
    message.setText(text);
    return message;
}

// The control and call whose execApi runs on this thread.
struct CallInExecution {
    const MarloCommonControl* control = nullptr;
    uint64_t callId = 0;
};
thread_local CallInExecution tCallInExecution;

} // namespace

// ---- lock handling ----

MarloCommonControl::ControlLock::ControlLock(MarloCommonControl& control) : mControl(control)
{
    mControl.mControlLock.lock();
    ++mControl.mLockDepth;
}

MarloCommonControl::ControlLock::~ControlLock()
{
    mControl.releaseControlLock();
}

void MarloCommonControl::releaseControlLock()
{
    std::vector<std::unique_ptr<TimerThread>> retired;
    std::vector<ApiNotice> notices;
    if (--mLockDepth == 0) {
        notices.swap(mPendingApiNotices);
        std::lock_guard<std::mutex> timerGuard(mTimerLock);
        // A timer stopped from its own tick stays listed: this thread cannot join itself, and the tick still has
        // work to do here. The next release on another thread, at the latest the destructor's, joins it.
        std::vector<std::unique_ptr<TimerThread>> own;
        for (auto& timer : mRetiredTimers) (timer->isTimerThread() ? own : retired).push_back(std::move(timer));
        mRetiredTimers = std::move(own);
    }
    mControlLock.unlock();
    // Joined without the lock: a tick of a stopped timer may be waiting for it (it then finds itself stale).
    retired.clear();
    for (const ApiNotice& notice : notices) {
        if (mApiScheduleListener == nullptr) break;
        try {
            if (notice.clear)
                mApiScheduleListener->onScheduleClear(notice.lockerKey);
            else
                mApiScheduleListener->onScheduleCallComplete(notice.lockerKey, notice.callId);
        } catch (const std::exception& error) {
            MarloLogger::getInstance().log(mHandle, 1, mTag + " API listener failed: " + error.what());
        }
    }
}

// ---- construction and registration ----

MarloCommonControl::MarloCommonControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener)
    : mClock(SdkClock::current()),
      mHandle(handle),
      mTag(ByteUtility::HandleTag("MarloCommonControl", handle)),
      mHost(std::move(host)),
      mApiScheduleListener(listener)
{
}

MarloCommonControl::~MarloCommonControl()
{
    // A control released without destroy() still unregisters, so no host thread can reach a freed control.
    if (mHost && mRegistered) {
        mHost->removeHostStateListener(mListenerKey);
        mHost->removeHostDataListener(mListenerKey);
    }
    if (mHost) mHost->removeFromScheduler(this);
    {
        ControlLock lock(*this);
        mSkipTaskMap.clear();
        mTaskCmdQueue.clear();
        mTaskQueue.clear();
        {
            std::lock_guard<std::mutex> guard(mWindowLock);
            mRespHandler.clear();
        }
        mUpdateResultCallback = nullptr;
        mUpdateApiResultCallback = nullptr;
        mResultObserver = nullptr;
        stopRspTimer();
        mPendingApiNotices.clear();
        mApiScheduleListener = nullptr;
    }
    mCurrentTask.reset();
    mHost.reset();
}

void MarloCommonControl::init()
{
    if (mHost) {
        mDataAction = std::make_unique<HostDataListenerAction>(mHandle, this);
        mStateAction = std::make_unique<HostStateListenerAction>(mHandle, this);
        mListenerKey = tag();
        mHost->addHostDataListener(mListenerKey, mDataAction.get());
        mHost->addHostStateListener(mListenerKey, mStateAction.get());
        mRegistered = true;
    }
    clearResource();
}

void MarloCommonControl::SetHandle(int handle, std::string name)
{
    ControlLock lock(*this);
    mHandle = handle;
    mTag = ByteUtility::HandleTag(name, handle);
}

void MarloCommonControl::setTargetDeviceRole(MarloCmdRecipient role)
{
    if (auto data = FotaDataMap::getInstance()->GetFotaData(static_cast<short>(mHandle)))
        storeTargetDeviceRole(*data, role);
}

void MarloCommonControl::registerUpdateResultCallback(UpdateResultCallback callback)
{
    ControlLock lock(*this);
    mUpdateResultCallback = callback;
}

void MarloCommonControl::registerUpdateApiResultCallback(UpdateApiResultCallback callback)
{
    ControlLock lock(*this);
    mUpdateApiResultCallback = callback;
}

void MarloCommonControl::setResultObserver(ResultObserver observer)
{
    ControlLock lock(*this);
    mResultObserver = std::move(observer);
}

// ---- tasks ----

void MarloCommonControl::setCurrentTask(std::shared_ptr<MarloBaseTask> task)
{
    mCurrentTask = std::move(task);
    mCurrentPriority = mCurrentTask ? mCurrentTask->mPriority : static_cast<int>(ITxScheduledData::None);
}

std::shared_ptr<MarloBaseTask> MarloCommonControl::getCurrentTask()
{
    ControlLock lock(*this);
    return mCurrentTask;
}

void MarloCommonControl::addTask(std::shared_ptr<MarloBaseTask> task)
{
    if (!task) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " addTask: no task");
        return;
    }
    try {
        if (task->mCallId == kAnyCall) task->mCallId = callRunHere().value_or(mLastCallId.load());
        mTaskQueue.push_back(task);
        ControlLock lock(*this);
        if (!mCurrentTask) runNextTask();
    } catch (const std::exception& error) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " addTask failed: " + error.what());
    }
}

void MarloCommonControl::addSkipTask(SkipType type, std::shared_ptr<MarloBaseTask> task)
{
    ControlLock lock(*this);
    mSkipTaskMap[type].push_back(std::move(task));
}

void MarloCommonControl::unfileSkipTask(const std::shared_ptr<MarloBaseTask>& task)
{
    ControlLock lock(*this);
    if (!task) return;
    for (auto filed = mSkipTaskMap.begin(); filed != mSkipTaskMap.end();) {
        std::vector<std::shared_ptr<MarloBaseTask>>& tasks = filed->second;
        tasks.erase(std::remove(tasks.begin(), tasks.end(), task), tasks.end());
        filed = tasks.empty() ? mSkipTaskMap.erase(filed) : std::next(filed);
    }
}

void MarloCommonControl::runNextTask()
{
    ControlLock lock(*this);
    for (;;) {
        if (mTaskQueue.empty()) {
            setCurrentTask(nullptr);
            return;
        }
        try {
            checkSkipTask();
            if (mTaskQueue.empty()) {
                setCurrentTask(nullptr);
                return;
            }
            std::shared_ptr<MarloBaseTask> next;
            mTaskQueue.getFront_and_pop(next);
            setCurrentTask(next);
            if (!next) continue;
            next->genTaskCmdList();
            if (startTask(next)) return;
            // The task had nothing to send: the next one runs at once (a loop, not a recursion per task).
            unfileSkipTask(next);
        } catch (const std::exception& error) {
            MarloLogger::getInstance().log(mHandle, 1, mTag + " task dropped: " + error.what());
            unfileSkipTask(mCurrentTask);
            setCurrentTask(nullptr);
        }
    }
}

void MarloCommonControl::checkSkipTask()
{
    ControlLock lock(*this);
    if (!mCurrentTask || mCurrentTask->mSkipType == SkipType::SkipNone) return;
    const auto filed = mSkipTaskMap.find(mCurrentTask->mSkipType);
    if (filed == mSkipTaskMap.end()) return;
    const std::vector<std::shared_ptr<MarloBaseTask>> skip = filed->second;
    ConcurrentQueue<std::shared_ptr<MarloBaseTask>> kept;
    while (!mTaskQueue.empty()) {
        std::shared_ptr<MarloBaseTask> queued;
        mTaskQueue.getFront_and_pop(queued);
        if (std::find(skip.begin(), skip.end(), queued) != skip.end()) {
            unfileSkipTask(queued); // out of every list it was filed in: it will never run
            MarloLogger::getInstance().log(mHandle, 2, "mTaskQueue-skip task: " + (queued ? queued->mName : ""));
        } else {
            kept.push_back(queued);
        }
    }
    while (!kept.empty()) {
        std::shared_ptr<MarloBaseTask> task;
        kept.getFront_and_pop(task);
        mTaskQueue.push_back(task);
    }
}

void MarloCommonControl::reportTaskNotRun(const std::shared_ptr<MarloBaseTask>& task, const std::string& reason)
{
    // A reported task carries an API call; without a record the device's API scheduler would wait for ever.
    if (task && task->mIsNeedReport)
        updateResult(record(task->getResultCode(), STATUS_FAIL, task->mName + " " + reason), task->mCallId);
}

bool MarloCommonControl::startTask(std::shared_ptr<MarloBaseTask> task)
{
    ControlLock lock(*this);
    BaseMessage started;
    started.code = kCodeStarted;
    started.status = STATUS_NOTIFY;
    started.setTextFormat("start task %s", task->mName.c_str());
    updateResult(started);

    const std::vector<std::shared_ptr<BaseRcpPacket>> commands = task->getTaskCmdList();
    if (commands.empty() || !mHost) {
        MarloLogger::getInstance().log(mHandle, 2, task->mName + " has no command. Run next task.");
        reportTaskNotRun(task, commands.empty() ? "has no command" : "has no link");
        return false;
    }
    for (const std::shared_ptr<BaseRcpPacket>& command : commands) mTaskCmdQueue.push_back(command);
    slindingToSendCmd();
    return true;
}

void MarloCommonControl::slindingToSendCmd()
{
    ControlLock lock(*this);
    if (mInSliding) return; // the loop below, further up this thread, fills the freed place
    mInSliding = true;
    try {
        while (!mTaskCmdQueue.empty() && windowSize() < SLINDING_WINDOW_COUNT.load()) execNextCmd();
    } catch (...) {
        mInSliding = false;
        throw;
    }
    mInSliding = false;
    advanceAfterHandOut();
}

void MarloCommonControl::execNextCmd()
{
    ControlLock lock(*this);
    if (mTaskCmdQueue.empty()) return;
    std::shared_ptr<BaseRcpPacket> command;
    mTaskCmdQueue.getFront_and_pop(command);
    if (!command) return;
    BaseMessage started;
    started.code = kCodeStarted;
    started.status = STATUS_NOTIFY;
    started.setTextFormat("start command %s", command->mTag.c_str());
    updateResult(started);
    {
        std::lock_guard<std::mutex> guard(mWindowLock);
        RespHandler entry;
        entry.cmd = command;
        entry.cmdStartTime = mClock->now();
        mRespHandler.push_back(entry);
    }
    if (mHost) mHost->sendToScheduler(this);
    advanceAfterHandOut();
}

std::vector<uint8_t> MarloCommonControl::getData()
{
    // Called under the transmit scheduler's lock: only the window and timer locks may be taken here.
    std::shared_ptr<BaseRcpPacket> chosen;
    {
        std::lock_guard<std::mutex> guard(mWindowLock);
        for (auto entry = mRespHandler.begin(); entry != mRespHandler.end(); ++entry) {
            if (entry->isNeedToRetry) {
                entry->isNeedToRetry = false;
                chosen = entry->cmd;
            } else if (!entry->isSend) {
                entry->isSend = true;
                chosen = entry->cmd;
            } else {
                continue;
            }
            // A command that expects no answer would otherwise hold its window place until a clearing.
            if (!chosen->isNeedResp()) mRespHandler.erase(entry);
            break;
        }
    }
    if (!chosen) return {};
    if (!chosen->isNeedResp()) mHandedOutNoResponse = true;
    // The timer also runs for a command without answer, so that its tick moves the task on when the command
    // was handed out later on another thread.
    startRspTimer();
    return chosen->getRaw();
}

int MarloCommonControl::getPriority()
{
    return mCurrentPriority.load();
}

std::string MarloCommonControl::getLockerKey()
{
    return mLockerKey;
}

std::size_t MarloCommonControl::windowSize()
{
    std::lock_guard<std::mutex> guard(mWindowLock);
    return mRespHandler.size();
}

void MarloCommonControl::unlockScheduler()
{
    if (mHost) mHost->unlockScheduler(getLockerKey());
}

void MarloCommonControl::advanceAfterHandOut()
{
    ControlLock lock(*this);
    if (mInSliding || !mCurrentTask || !mHandedOutNoResponse.exchange(false)) return;
    if (!mTaskCmdQueue.empty())
        slindingToSendCmd();
    else if (windowSize() == 0)
        finishCurrentTask();
}

void MarloCommonControl::clearResource()
{
    ControlLock lock(*this);
    mTaskCmdQueue.clear();
    while (!mTaskQueue.empty()) {
        std::shared_ptr<MarloBaseTask> dropped;
        mTaskQueue.getFront_and_pop(dropped);
        unfileSkipTask(dropped);
    }
    unfileSkipTask(mCurrentTask);
    {
        std::lock_guard<std::mutex> guard(mWindowLock);
        mRespHandler.clear();
    }
    unlockScheduler();
    setCurrentTask(nullptr);
    mHandedOutNoResponse = false;
}

void MarloCommonControl::destroy()
{
    stopAllTimer();
    clearResource();
    if (mHost) {
        unlockScheduler();
        // Not under mControlLock: removal waits for a dispatch on another thread, which may want that lock.
        mHost->removeHostStateListener(mListenerKey);
        mHost->removeHostDataListener(mListenerKey);
        mRegistered = false;
        mHost->removeFromScheduler(this);
    }
    ControlLock lock(*this);
    mUpdateResultCallback = nullptr;
    mUpdateApiResultCallback = nullptr;
    mResultObserver = nullptr;
}

// ---- response timer, retries, results ----

void MarloCommonControl::setRespTimeout(unsigned int ms)
{
    mRespTimeout = ms;
}

bool MarloCommonControl::isRspTimerRunning()
{
    std::lock_guard<std::mutex> guard(mTimerLock);
    return mRspTimer != nullptr;
}

void MarloCommonControl::startRspTimer()
{
    try {
        std::lock_guard<std::mutex> guard(mTimerLock);
        if (mRspTimer) return; // a running timer keeps its rhythm
        const uint64_t generation = ++mRspTimerGeneration;
        auto timer = std::make_unique<TimerThread>(mHandle, mClock);
        timer->setTimerTask([this, generation] { RspTimeoutTask(generation); });
        timer->startTimer(mRespTimeout.load());
        mRspTimer = std::move(timer);
    } catch (const std::exception& error) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " timer start failed: " + error.what());
    }
}

void MarloCommonControl::stopRspTimer()
{
    ControlLock lock(*this);
    std::lock_guard<std::mutex> guard(mTimerLock);
    if (!mRspTimer) return;
    ++mRspTimerGeneration; // a tick already waiting for the lock finds itself stale
    mRetiredTimers.push_back(std::move(mRspTimer));
}

void MarloCommonControl::retireTimer(std::unique_ptr<TimerThread> timer)
{
    if (!timer) return;
    if (timer->isTimerThread()) timer->stopTimer(); // ends the loop after this tick; never joins itself
    std::lock_guard<std::mutex> guard(mTimerLock);
    mRetiredTimers.push_back(std::move(timer));
}

void MarloCommonControl::stopAllTimer()
{
    stopRspTimer();
}

void MarloCommonControl::RspTimeoutTask(uint64_t timerGeneration)
{
    try {
        ControlLock lock(*this);
        {
            std::lock_guard<std::mutex> guard(mTimerLock);
            if (timerGeneration != mRspTimerGeneration) return;
        }
        if (!mCurrentTask) {
            unlockScheduler();
            return;
        }
        advanceAfterHandOut();
        if (mCurrentTask && !doTimeoutRetry()) unlockScheduler();
    } catch (const std::exception& error) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " tick failed: " + error.what());
    }
}

bool MarloCommonControl::doTimeoutRetry()
{
    ControlLock lock(*this);
    std::vector<RespHandler> window;
    {
        std::lock_guard<std::mutex> guard(mWindowLock);
        window = mRespHandler;
    }
    const auto now = mClock->now();
    for (const RespHandler& entry : window) {
        const std::shared_ptr<BaseRcpPacket>& command = entry.cmd;
        if (command->mRetryCount >= command->mMaxRetry) {
            const std::string taskText = mCurrentTask ? mCurrentTask->getTaskEnum() : std::string("UNKNOWN");
            BaseMessage failure;
            failure.code = command->mFailResultCode;
            failure.status = STATUS_TIMEOUT;
            failure.setTextFormat("%s->%s:%s timeout", taskText.c_str(), command->mTag.c_str(),
                                  EnumUtility::enum_to_string(command->mErrorCode).c_str());
            // Cleared before the report: a call the report lets start on this control must not be cleared.
            stopAllTimer();
            clearResource();
            updateResult(failure);
            return false;
        }
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - entry.cmdStartTime).count();
        if (elapsed >= static_cast<long long>(command->mTimeoutMs)) {
            BaseMessage resent;
            resent.code = kCodeResent;
            resent.status = STATUS_NOTIFY;
            resent.setTextFormat("doTimeoutRetry() find a timeout cmd: %s", command->mTag.c_str());
            updateResult(resent);
            ++command->mRetryCount;
            {
                std::lock_guard<std::mutex> guard(mWindowLock);
                for (RespHandler& current : mRespHandler) {
                    if (current.cmd == command) current.isNeedToRetry = true;
                }
            }
            if (mHost) mHost->sendToScheduler(this);
        }
    }
    return true;
}

bool MarloCommonControl::doFailRetry(const std::shared_ptr<BaseRcpPacket>& command)
{
    ControlLock lock(*this);
    if (command->mRetryCount < command->mMaxRetry) {
        ++command->mRetryCount;
        {
            std::lock_guard<std::mutex> guard(mWindowLock);
            for (RespHandler& entry : mRespHandler) {
                if (entry.cmd == command) entry.isNeedToRetry = true;
            }
        }
        if (mHost) mHost->sendToScheduler(this);
        return true;
    }
    const std::string taskText = mCurrentTask ? mCurrentTask->getTaskEnum() : std::string("UNKNOWN");
    BaseMessage failure;
    failure.code = command->mFailResultCode;
    failure.status = STATUS_FAIL;
    failure.setTextFormat("%s->%s:%s fail", taskText.c_str(), command->mTag.c_str(),
                          EnumUtility::enum_to_string(command->mErrorCode).c_str());
    stopAllTimer();
    clearResource();
    updateResult(failure);
    return false;
}

std::optional<uint64_t> MarloCommonControl::callRunHere() const
{
    if (tCallInExecution.control != this) return std::nullopt;
    return tCallInExecution.callId;
}

bool MarloCommonControl::runApi(ApiObject api)
{
    const CallInExecution outer = tCallInExecution;
    tCallInExecution = {this, api.callId};
    mLastCallId = api.callId;
    bool handled = false;
    try {
        handled = execApi(std::move(api));
    } catch (...) {
        tCallInExecution = outer;
        throw;
    }
    tCallInExecution = outer;
    return handled;
}

void MarloCommonControl::updateResult(const BaseMessage& message)
{
    std::optional<uint64_t> callId = callRunHere();
    if (!callId) {
        ControlLock lock(*this);
        callId = mCurrentTask ? mCurrentTask->mCallId : kAnyCall;
    }
    updateResult(message, *callId);
}

void MarloCommonControl::updateResult(const BaseMessage& message, uint64_t callId)
{
    try {
        ControlLock lock(*this);
        doCallbackByThread(message);
        if (message.status == STATUS_SUCCESS || message.status == STATUS_CANCEL || message.status == STATUS_FAIL)
            mPendingApiNotices.push_back({false, mLockerKey, callId});
        else if (message.status == STATUS_TIMEOUT)
            mPendingApiNotices.push_back({true, mLockerKey});
    } catch (const std::exception& error) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " result delivery failed: " + error.what());
    }
}

void MarloCommonControl::doCallbackByThread(const BaseMessage& message)
{
    ControlLock lock(*this);
    if (mUpdateResultCallback != nullptr)
        mUpdateResultCallback(static_cast<unsigned int>(message.status), message.code, message.text);
    if (mUpdateApiResultCallback != nullptr) mUpdateApiResultCallback(message);
    if (mResultObserver) mResultObserver(message);
}

std::string MarloCommonControl::timeToString(
    std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>& point)
{
    const std::time_t time = std::chrono::system_clock::to_time_t(point);
    std::tm parts{};
    localtime_r(&time, &parts);
    char buffer[128] = {};
    std::strftime(buffer, sizeof buffer, "%c", &parts);
    return buffer;
}

// ---- received packets ----

void MarloCommonControl::finishCurrentTask()
{
    ControlLock lock(*this);
    std::shared_ptr<MarloBaseTask> task = mCurrentTask;
    unlockScheduler();
    stopRspTimer();
    std::shared_ptr<BaseMessage> result = task->getResults();
    if (task->mIsNeedReport) {
        if (result)
            reportTaskResult(task, *result);
        else
            reportTaskNotRun(task, "has no result");
    }
    onTaskFinished(task);
    unfileSkipTask(task);
    runNextTask();
}

bool MarloCommonControl::handleReceivedPacket(std::vector<uint8_t>& packet)
{
    try {
        ControlLock lock(*this);
        if (IsLEAScanNotification(packet)) return true;
        if (isDeviceRhoDone(packet)) {
            setCommitFlag(false);
            stopAllTimer();
            cancelFota();
            return false;
        }
        if (isDeviceCancelled()) {
            setCommitFlag(false);
            return false;
        }
        if (isDeviceCancelRequest(packet)) {
            setCancelFlag(true);
            setCommitFlag(false);
            stopAllTimer();
            return true;
        }

        std::vector<std::shared_ptr<BaseRcpPacket>> window;
        {
            std::lock_guard<std::mutex> guard(mWindowLock);
            for (const RespHandler& entry : mRespHandler) window.push_back(entry.cmd);
        }
        std::shared_ptr<BaseRcpPacket> matched;
        for (const std::shared_ptr<BaseRcpPacket>& command : window) {
            if (command->respParser(packet)) {
                matched = command;
                break;
            }
        }
        if (!matched && isNotifyFromDevice(packet)) return false;
        if (!mCurrentTask) return false;

        std::shared_ptr<MarloBaseTask> task = mCurrentTask;
        const auto total = static_cast<unsigned int>(task->getCmdCount());
        const auto waiting = static_cast<unsigned int>(getTaskCmdCount());
        if (!isUserCancelled())
            notifyAppListenerProgress(AgentClientEnum::AGENT, task, total - std::min(total, waiting), total);
        if (!matched) return false;

        if (!matched->isStatusPass()) {
            if (!doFailRetry(matched)) unlockScheduler();
            return true;
        }

        task->setResults(matched->mTag, matched->getResult());
        {
            std::lock_guard<std::mutex> guard(mWindowLock);
            auto entry = std::find_if(mRespHandler.begin(), mRespHandler.end(),
                                      [&](const RespHandler& each) { return each.cmd == matched; });
            if (entry != mRespHandler.end()) mRespHandler.erase(entry);
        }
        if (task->mIsStopped) {
            MarloLogger::getInstance().log(mHandle, 2, task->getTaskEnum() + " IsStopped");
            stopAllTimer();
            updateResult(record(BaseMessage::kNoCode, STATUS_CANCEL, "Stopped unfinished FOTA stages"));
            unlockScheduler();
            return true;
        }
        if (!mTaskCmdQueue.empty()) {
            slindingToSendCmd();
            return true;
        }
        if (windowSize() > 0) {
            startRspTimer();
            return true;
        }
        finishCurrentTask();
        return true;
    } catch (const std::exception& error) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " packet handling failed: " + error.what());
        return false;
    }
}

void MarloCommonControl::handleHostDisconnected()
{
    stopAllTimer();
    auto device = DeviceRegistry::current()->GetHandlerByHandle(static_cast<unsigned short>(mHandle));
    if (!device) return;
    auto engineDevice = std::dynamic_pointer_cast<IEngineDevice>(device);
    if (engineDevice && engineDevice->GetDfuCommitFlag())
        return; // a committed update reboots the device: the disconnection is expected
    ControlLock lock(*this);
    // The task in flight can never be answered now (its timer is stopped): end it, so that the control is free
    // when the link comes back and the caller's API call gets its completing record.
    std::shared_ptr<MarloBaseTask> interrupted = mCurrentTask;
    if (interrupted) clearResource();
    updateResult(record(BaseMessage::kNoCode, STATUS_DISCONNECT, "DEVICE_NOT_CONNECTED"));
    if (interrupted) reportTaskNotRun(interrupted, "interrupted: DEVICE_NOT_CONNECTED");
}

void MarloCommonControl::handleHostError(int error)
{
    BaseMessage message = record(kCodeHostError, STATUS_NOTIFY, std::to_string(error));
    message.agentValue = error;
    updateResult(message);
}

bool MarloCommonControl::isNotifyFromDevice(std::vector<uint8_t>& packet)
{
    if (packet.size() < 7) return false;
    const uint8_t type = packet[2];
    const uint16_t rcpId = static_cast<uint16_t>(packet[5] | (packet[6] << 8));
    auto module = [&] { return static_cast<int>(packet[7] | (packet[8] << 8)); };
    BaseMessage message;
    message.code = 0;
    message.status = STATUS_NOTIFY;

    if (packet.size() >= 11 && type == BaseRcpPacket::kTypeCommand && rcpId == 0x0900 && packet[9] == 0) {
        if (module() != 20) return false;
        message.agentValue = 401;
        message.partnerValue = packet[10];
        auto device = DeviceRegistry::current()->GetHandlerByHandle(static_cast<unsigned short>(mHandle));
        if (auto engineDevice = std::dynamic_pointer_cast<IEngineDevice>(device))
            engineDevice->SetAgentChannelFlag(packet[10] == 1);
        updateResult(message);
        return true;
    }
    if (packet.size() >= 8 && type == BaseRcpPacket::kTypeLogDumpResponse && rcpId == 0x2C80) {
        message.agentValue = 301;
        message.partnerValue = packet[7];
        updateResult(message);
        return true;
    }
    if (packet.size() >= 10 && type == BaseRcpPacket::kTypeLogDumpResponse && rcpId == 0x2C82) {
        message.agentValue = module() + 200;
        if (module() == 6 && packet.size() >= 11)
            message.partnerValue = static_cast<int16_t>(packet[9] | (packet[10] << 8));
        else
            // Module 6 without its second value byte: only the byte that arrived is reported.
            message.partnerValue = packet[9];
        updateResult(message);
        return true;
    }
    if (packet.size() >= 11 &&
        (type == BaseRcpPacket::kTypeLogDumpResponse || type == BaseRcpPacket::kTypeIndication) && rcpId == 0x0901 &&
        packet[9] == 0) {
        message.agentValue = module();
        message.partnerValue = packet[10];
        updateResult(message);
        return true;
    }
    if (type == BaseRcpPacket::kTypeIndication) {
        message.code = kCodeIndication;
        const std::size_t count = std::min<std::size_t>(packet.size() - 1, BaseMessage::kTextSize - 1);
        message.setRawText(packet.data() + 1, count);
        updateResult(message);
        return true;
    }
    return false;
}

// ---- the engine's own API operations ----

void MarloCommonControl::ClearBufferCallBack()
{
    if (mHost) mHost->ClearBufferQueue();
}

void MarloCommonControl::refuseApi(const ApiObject& api, uint32_t code, const std::string& reason)
{
    updateResult(record(code, STATUS_FAIL, EnumUtility::enum_to_string(api.api) + " " + reason));
}

bool MarloCommonControl::queueReportedTask(std::shared_ptr<MarloBaseTask> task)
{
    if (!task) return false;
    task->mIsNeedReport = true;
    addTask(std::move(task));
    return true;
}

bool MarloCommonControl::execApi(ApiObject api)
{
    switch (static_cast<int>(api.api)) {
        case 0:
            doGetProductCategory(api);
            return true;
        case 1:
            doGetDeviceType(api);
            return true;
        case 2:
            doGetTwsConnectStatus(api);
            return true;
        case 3:
            doGetAgentChannel(api);
            return true;
        case 49:
            doCheckRemoteStatus(api);
            return true;
        case 69:
            doCustomReadNv(api);
            return true;
        case 70:
            doCustomWriteNv(api);
            return true;
        case 71:
            doCustomRcp(api);
            return true;
        default:
            return false;
    }
}

void MarloCommonControl::doGetProductCategory(ApiObject api)
{
    auto factory = EngineTaskFactory::current();
    auto clearBuffer = [this] { ClearBufferCallBack(); };
    auto category = factory ? factory->makeProductCategoryTask(mHandle, clearBuffer) : nullptr;
    auto version = factory ? factory->makeNvdmVersionTask(mHandle, clearBuffer) : nullptr;
    if (!category || !version) {
        refuseApi(api, 9001, "not available");
        return;
    }
    version->mIsNeedReport = true;
    addSkipTask(SkipType::GET_NVDM_VERSION, version);
    queueReportedTask(category);
    addTask(version);
}

void MarloCommonControl::doGetDeviceType(ApiObject api)
{
    auto factory = EngineTaskFactory::current();
    if (!queueReportedTask(factory ? factory->makeDeviceTypeTask(mHandle) : nullptr))
        refuseApi(api, 9002, "not available");
}

void MarloCommonControl::doGetTwsConnectStatus(ApiObject api)
{
    auto factory = EngineTaskFactory::current();
    if (!queueReportedTask(factory ? factory->makeTwsConnectionStatusTask(mHandle) : nullptr))
        refuseApi(api, 5002, "not available");
}

void MarloCommonControl::doGetAgentChannel(ApiObject api)
{
    auto factory = EngineTaskFactory::current();
    if (!queueReportedTask(factory ? factory->makeAgentChannelTask(mHandle) : nullptr))
        refuseApi(api, 9003, "not available");
}

void MarloCommonControl::doCheckRemoteStatus(ApiObject api)
{
    auto factory = EngineTaskFactory::current();
    auto mmiState = factory ? factory->makeCheckMmiStateTask(mHandle) : nullptr;
    auto awsRole = factory ? factory->makeAwsRoleTask(mHandle) : nullptr;
    auto remoteCategory = factory ? factory->makeRemoteProductCategoryTask(mHandle) : nullptr;
    if (!mmiState || !awsRole || !remoteCategory) {
        refuseApi(api, 5002, "not available");
        return;
    }
    remoteCategory->mIsNeedReport = true;
    addSkipTask(SkipType::GET_REMOTE_PRODUCT_CATEGORY, remoteCategory);
    queueReportedTask(mmiState);
    addTask(awsRole); // its role-update flag stands in for the report flag
    addTask(remoteCategory);
}

void MarloCommonControl::doCustomReadNv(ApiObject api)
{
    const NvSettings* settings = api.data ? std::get_if<NvSettings>(api.data.get()) : nullptr;
    auto factory = EngineTaskFactory::current();
    if (settings == nullptr) {
        refuseApi(api, 20005, "without its NV record");
        return;
    }
    if (!queueReportedTask(factory ? factory->makeCustomReadNvTask(mHandle, *settings) : nullptr))
        refuseApi(api, 20005, "not available");
}

void MarloCommonControl::doCustomWriteNv(ApiObject api)
{
    const NvSettings* settings = api.data ? std::get_if<NvSettings>(api.data.get()) : nullptr;
    auto factory = EngineTaskFactory::current();
    if (settings == nullptr) {
        refuseApi(api, 20006, "without its NV record");
        return;
    }
    if (!queueReportedTask(factory ? factory->makeCustomWriteNvTask(mHandle, *settings) : nullptr))
        refuseApi(api, 20006, "not available");
}

void MarloCommonControl::doCustomRcp(ApiObject api)
{
    const CmdSettings* settings = api.data ? std::get_if<CmdSettings>(api.data.get()) : nullptr;
    auto factory = EngineTaskFactory::current();
    if (settings == nullptr) {
        refuseApi(api, 20007, "without its command record");
        return;
    }
    if (!queueReportedTask(factory ? factory->makeCustomRcpTask(mHandle, *settings) : nullptr)) {
        refuseApi(api, 20007, "not available");
        return;
    }
    mCustomCommandFlag.store(true);
}

// ---- listener actions ----

HostDataListenerAction::HostDataListenerAction(int handle, MarloCommonControl* control)
    : mControl(control), mTag(ByteUtility::HandleTag("HostDataListenerAction", handle)), mHandle(handle)
{
}

HostDataListenerAction::~HostDataListenerAction()
{
    mControl = nullptr;
}

bool HostDataListenerAction::onHostPacketReceived(std::vector<uint8_t>& packet)
{
    return mControl != nullptr && mControl->handleReceivedPacket(packet);
}

HostStateListenerAction::HostStateListenerAction(int handle, MarloCommonControl* control)
    : mControl(control), mTag(ByteUtility::HandleTag("HostStateListenerAction", handle)), mHandle(handle)
{
}

HostStateListenerAction::~HostStateListenerAction()
{
    mControl = nullptr;
}

void HostStateListenerAction::onHostDisconnected()
{
    if (mControl != nullptr) mControl->handleHostDisconnected();
}

void HostStateListenerAction::onHostError(int error)
{
    if (mControl != nullptr) mControl->handleHostError(error);
}

} // namespace chipsdk
