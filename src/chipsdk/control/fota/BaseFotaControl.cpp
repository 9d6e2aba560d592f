#include "chipsdk/control/fota/BaseFotaControl.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/EnumUtility.h"
#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/command/fota/RcpStop.h"
#include "chipsdk/command/fota/RcpStopInd.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "chipsdk/task/fota/CancelTask.h"
#include "chipsdk/task/fota/CheckMmiStateTask.h"
#include "chipsdk/task/fota/PartitionImage.h"

#include <array>
#include <exception>
#include <stdexcept>
#include <utility>

namespace chipsdk {

namespace {

constexpr uint32_t kEraseStatusSpan = 0x80000;
constexpr uint16_t kStopId = 0x1C03;
constexpr uint16_t kMmiStateId = 0x2C80;
constexpr uint16_t kRoleHandoverId = 0x0900;
constexpr uint16_t kRoleHandoverModule = 20;
constexpr uint8_t kMmiDisconnected = 1;

uint16_t wordAt(const std::vector<uint8_t>& frame, std::size_t at)
{
    return static_cast<uint16_t>(frame[at] | frame[at + 1] << 8);
}

// The text a device's stop reason is reported with.
std::string stopReasonText(uint8_t reason)
{
    static const ErrorDef kReasons[] = {ErrorDef::DEVICE_CANCELLED, ErrorDef::Device_Cancelled_FOTA_FAIL,
                                        ErrorDef::Device_Cancelled_FOTA_TIMEOUT, ErrorDef::Device_Cancelled_PartnerLoss,
                                        ErrorDef::Device_Cancelled_FOTA_NOT_ALLOWED};
    const ErrorDef error =
        reason < std::size(kReasons) ? kReasons[reason] : ErrorDef::FotaCanceled_ByDevice_UnKnownReason;
    return EnumUtility::enum_to_string(error);
}

} // namespace

BaseFotaControl::BaseFotaControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener,
                                 const std::string& name, const std::string& lockerKey)
    : MarloCommonControl(handle, std::move(host), listener)
{
    mTag = ByteUtility::HandleTag(name, handle);
    mLockerKey = lockerKey;
    setRespTimeout(4000);
}

BaseFotaControl::~BaseFotaControl()
{
    // Every timer of this class is retired under the lock and joined when it is released, before the members
    // their ticks use go away.
    ControlLock lock(*this);
    ++mPingGeneration;
    retireTimer(std::move(mFotaPingTimer));
    mReconnectStop.request_stop();
    ++mReconnectGeneration;
    retireTimer(std::move(mReconnectTimer));
    retireDecision();
    cancelPacing();
}

// ---- helpers ----

std::shared_ptr<FotaData> BaseFotaControl::fotaData() const
{
    return FotaDataMap::getInstance()->GetFotaData(static_cast<short>(mHandle));
}

MarloCmdRecipient BaseFotaControl::fotaRecipient() const
{
    const auto data = fotaData();
    return data ? data->mCmdRecipient.load() : RECIPIENT_LOCAL;
}

std::string BaseFotaControl::handleText() const
{
    return ByteUtility::IntegerToHexString<unsigned short>(static_cast<unsigned short>(mHandle), false);
}

void BaseFotaControl::report(uint32_t code, StatusCode status, const std::string& text)
{
    updateResult(BaseMessage(code, status, text));
}

bool BaseFotaControl::pause(int ms, std::stop_token stop)
{
    return mClock->sleepFor(std::chrono::milliseconds(ms), std::move(stop));
}

void BaseFotaControl::endRun(uint32_t code, const std::string& text)
{
    mIsFotaRunning = false;
    report(code, STATUS_FAIL, text);
}

void BaseFotaControl::clearCounter()
{
    if (const auto data = fotaData()) {
        data->mPingNoRespCount = 0;
        data->mOtherCount = 0;
        data->mReconnectCount = 0;
    }
}

// ---- the run ----

void BaseFotaControl::startDataTransfer(FotaSettings settings)
{
    clearCounter();
    mIsFotaRunning = true;
    const auto data = fotaData();
    const std::string mode = data ? EnumUtility::enum_to_string(data->mFotaMode.load()) : std::string("Active");
    BaseMessage modeNotice(kCodeRunNotice, STATUS_NOTIFY);
    modeNotice.setTextFormat("Run FOTA mode= %s", mode.c_str());
    updateResult(modeNotice);
    try {
        ControlLock lock(*this);
        if (!data) throw std::runtime_error("no update state for the handle");
        // A ping left from an earlier run would interrupt this one.
        stopPingTimerTask();
        storeRunSettings(*data, settings);
        data->mIsActive = 1;
        data->mActingSingleAction = SingleActionEnum::UNKNOWN;
        data->mEraseStatusQuerySize = kEraseStatusSpan;
        SLINDING_WINDOW_COUNT = static_cast<uint32_t>(startWindow());
        mIsDeviceCancelled = false;
        mIsDoingCommit = false;
        mIsRemoteReconnected = false;
        mIsUserCancelled = false;
        retireDecision();
        auto query = makeInformationQuery([this] { handleQueriedStates(); });
        query->mIsNeedReport = true;
        addTask(query);
        data->mFotaStatus = FotaStatus::STATUS_STARTED;
    } catch (const std::exception& error) {
        if (data) data->mFotaStatus = FotaStatus::EXCEPTION;
        MarloLogger::getInstance().log(mHandle, 1, mTag + " startDataTransfer: " + error.what());
        endRun(kCodeRunNotice, "EXCEPTION");
    }
}

void BaseFotaControl::handleQueriedStates()
{
    ControlLock lock(*this);
    const auto data = fotaData();
    if (!data) return;
    MarloLogger::getInstance().log(mHandle, 2, mTag + " handleQueriedStates " + describeStates(*data));
    BaseMessage status(kCodeRunNotice, STATUS_NOTIFY);
    status.setTextFormat("Status: %s", EnumUtility::enum_to_string(data->mFotaStatus.load()).c_str());
    updateResult(status);

    // The device is given a second before the decision. This runs on the host's receive thread under the
    // control's lock, so the second passes on a one-shot timer; the query's own record (reportTaskResult) waits
    // for the decision's records.
    retireDecision();
    mDecidingQuery = mCurrentTask;
    const uint64_t generation = ++mDecisionGeneration;
    auto timer = std::make_unique<TimerThread>(mHandle, mClock);
    timer->setTimerTask([this, generation] { decideOnQueriedStates(generation); });
    timer->startTimer(kDecisionPauseMs);
    mDecisionTimer = std::move(timer);
}

void BaseFotaControl::reportTaskResult(const std::shared_ptr<MarloBaseTask>& task, const BaseMessage& result)
{
    ControlLock lock(*this);
    if (task && task == mDecidingQuery) {
        mHeldQueryRecord = result;
        mHeldQueryCallId = task->mCallId;
        return;
    }
    MarloCommonControl::reportTaskResult(task, result);
}

void BaseFotaControl::retireDecision()
{
    ControlLock lock(*this);
    ++mDecisionGeneration;
    retireTimer(std::move(mDecisionTimer));
    mDecidingQuery.reset();
    mHeldQueryRecord.reset();
}

void BaseFotaControl::decideOnQueriedStates(uint64_t generation)
{
    ControlLock lock(*this);
    if (generation != mDecisionGeneration) return;
    // One decision per query: the timer's loop ends after this tick.
    ++mDecisionGeneration;
    retireTimer(std::move(mDecisionTimer));
    mDecidingQuery.reset();
    std::optional<BaseMessage> queryRecord = std::exchange(mHeldQueryRecord, std::nullopt);
    auto deliverQueryRecord = [&] {
        if (queryRecord) updateResult(*queryRecord, mHeldQueryCallId);
    };
    const auto data = fotaData();
    if (!data) return;

    // After a commit the outcome comes first: a device back in the verified state has not taken the image, and
    // asking for the commit again would go round for ever.
    if (mIsDoingCommit) {
        mIsDoingCommit = false;
        mIsFotaRunning = false;
        clearFirmwarePaths(*data);
        data->mActingSingleAction = SingleActionEnum::UNKNOWN;
        if (isCommitted(*data)) {
            report(kCodeCommitOk, STATUS_DFU_SUCCESS, "Commit ok");
            deliverQueryRecord();
        } else {
            // The version query's own record would read as a success to the caller: it is dropped.
            report(kCodeCommitFail, STATUS_FAIL, "Commit fail");
        }
        return;
    }
    if (isReadyToCommit(*data)) {
        // The ping runs before the notice goes out: a caller that answers the notice at once with the commit
        // stops it again, and must not find it started behind its commit.
        startPingTimerTask();
        report(kCodeReadyToCommit, STATUS_REBOOT, "APP_INTEGRITY_CHECK_SUCCESS");
        deliverQueryRecord();
        return;
    }
    if (data->mActingSingleAction == SingleActionEnum::StartFota) {
        // The stages ran and the device did not verify the image: without this record the caller would wait
        // for ever.
        endRun(kCodeRunNotice, "Transfer not verified: " + describeStates(*data));
        deliverQueryRecord();
        return;
    }
    data->mActingSingleAction = SingleActionEnum::StartFota;
    // A missing file would only show once a stage reads it, as a time-out: the run ends here instead.
    for (const std::string& path : firmwarePaths(*data)) {
        if (path.empty()) {
            endRun(kCodeRunNotice, "FilePath is null");
            deliverQueryRecord();
            return;
        }
        if (!PartitionImage::isReadable(path)) {
            endRun(kCodeRunNotice, EnumUtility::enum_to_string(ErrorDef::FOTA_BIN_FILE_NOT_FOUND));
            deliverQueryRecord();
            return;
        }
    }
    deliverQueryRecord();
    try {
        queueStages();
    } catch (const std::exception& error) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " queueing the stages: " + error.what());
    }
}

void BaseFotaControl::startCommitProcess(uint32_t batteryThreshold)
{
    ControlLock lock(*this);
    stopPingTimerTask();
    stopRspTimer();
    unlockScheduler();
    if (const auto data = fotaData()) {
        data->mActingSingleAction = SingleActionEnum::Commit;
        data->mBatteryThreshold = static_cast<int32_t>(batteryThreshold);
    }
    mIsUserCancelled = false;
    mIsDoingCommit = true;
    queueCommit();
}

// ---- cancellation ----

void BaseFotaControl::StopCurrentTaskAndCancelFota()
{
    mIsUserCancelled = true;
    mIsFotaRunning = false;
    cancelFota();
}

void BaseFotaControl::cancelFota()
{
    ControlLock lock(*this);
    if (mIsDoingCommit) {
        const bool commandSent = !(mCurrentTask && isBeforeCommitCommand(*mCurrentTask));
        if (commandSent) {
            // The device may be committing: its answer leads to the reconnection and the outcome.
            stopPingTimerTask();
            return;
        }
        mIsDoingCommit = false; // nothing committed yet: the device is told to cancel
    }
    stopRspTimer();
    stopPingTimerTask();
    clearResource();
    mIsDeviceCancelled = false;
    auto cancel = std::make_shared<CancelTask>(mHandle);
    cancel->mIsDual = isDualCancel();
    cancel->mIsNeedReport = true;
    addTask(cancel);
}

void BaseFotaControl::setCancelFlag(bool cancelled)
{
    mIsDeviceCancelled = cancelled;
}

void BaseFotaControl::setCommitFlag(bool committing)
{
    mIsDoingCommit = committing;
}

void BaseFotaControl::clearResource()
{
    ControlLock lock(*this);
    // A failed step before the commit command (the battery check) means nothing was committed.
    if (mIsDoingCommit && mCurrentTask && isBeforeCommitCommand(*mCurrentTask)) mIsDoingCommit = false;
    MarloCommonControl::clearResource();
    // A decision still to come would act on a run that is over.
    retireDecision();
    if (const auto data = fotaData()) {
        data->mAgentPartitionList.clear();
        data->mPartnerPartitionList.clear();
    }
    cancelPacing();
}

void BaseFotaControl::stopAllTimer()
{
    ControlLock lock(*this);
    stopRspTimer();
    stopPingTimerTask();
    clearResource();
    mIsFotaRunning = false;
}

// ---- device frames ----

bool BaseFotaControl::isDeviceCancelRequest(std::vector<uint8_t>& frame)
{
    if (frame.empty()) return false;
    std::size_t typeAt = 0;
    std::size_t idAt = 0;
    std::size_t payloadAt = 0;
    const auto isStartByte = [](uint8_t byte) { return byte == 0x05 || byte == 0x15; };
    // The device being updated may ask under its own recipient byte (an LE Audio device's remote id), which can
    // equal a start byte (remote id 5): a start byte after it tells the two layouts apart.
    const std::optional<uint8_t> own = updatedDeviceRecipientByte();
    const bool fromUpdatedDevice = own && frame[0] == *own && frame.size() > 1 && isStartByte(frame[1]);
    if (isStartByte(frame[0]) && !fromUpdatedDevice) {
        typeAt = 1, idAt = 4, payloadAt = 6;
    } else if (frame[0] == 0x00 || frame[0] == 0x80 || fromUpdatedDevice) {
        // The attached device, the relay's default recipient, or the device being updated: a stop request of any
        // other device is not this run's.
        typeAt = 2, idAt = 5, payloadAt = 7;
    } else {
        return false;
    }
    if (frame.size() < payloadAt + 3) return false;
    if (frame[typeAt] != BaseRcpPacket::kTypeCommand || wordAt(frame, idAt) != kStopId) return false;
    const std::array<uint8_t, 3> stopBytes{frame[payloadAt], frame[payloadAt + 1], frame[payloadAt + 2]};

    // The device is answered before anything else happens.
    RcpStop stop(mHandle);
    stop.mTag = "FOTA_STOP";
    stop.mHeaderFlags = 0x10;
    stop.mCmdRecipient = stopAnswerRecipient();
    stop.genRcpPacket();
    RcpStopInd indication(mHandle);
    indication.mTag = "FOTA_STOP_IND";
    indication.mHeaderFlags = 0x10;
    indication.mCmdRecipient = stopAnswerRecipient();
    indication.mStopBytes = stopBytes;
    indication.genRcpPacket();
    if (mHost) {
        if (!mHost->send(stop.getRaw()) || !mHost->send(indication.getRaw()))
            MarloLogger::getInstance().log(mHandle, 1, mTag + " the answer to the stop request was not sent");
    }
    report(kCodeDeviceCancel, STATUS_FAIL, stopReasonText(stopBytes[2]));
    mIsFotaRunning = false;
    return true;
}

std::optional<uint8_t> BaseFotaControl::updatedDeviceRecipientByte() const
{
    const MarloCmdRecipient route = fotaRecipient();
    if (route != RECIPIENT_REMOTE && route != RECIPIENT_REMOTE_PARTNER) return std::nullopt;
    return BaseRcpPacket::remoteRecipientByteFor(reconnectedHandle());
}

bool BaseFotaControl::isNotifyFromDevice(std::vector<uint8_t>& frame)
{
    if (frame.size() < 8 || frame[2] != BaseRcpPacket::kTypeLogDumpResponse || wordAt(frame, 5) != kMmiStateId)
        return false;
    const uint8_t state = frame[7];
    reportLinkState(std::to_string(state), state == kMmiDisconnected);
    return true;
}

void BaseFotaControl::reportLinkState(const std::string& text, bool disconnected)
{
    StatusCode status = STATUS_NOTIFY;
    if (mIsFotaRunning && !mIsDoingCommit && fotaRecipient() == RECIPIENT_REMOTE && disconnected) {
        // The device behind the attached one is gone in the middle of a run.
        MarloLogger::getInstance().log(mHandle, 2, mTag + " Stop DFU.");
        stopAllTimer();
        status = STATUS_CANCEL;
    }
    report(0, status, text);
}

bool BaseFotaControl::isDeviceRhoDone(std::vector<uint8_t>& frame)
{
    if (frame.size() < 10 || frame[1] != BaseRcpPacket::kTypeCommand || wordAt(frame, 4) != kRoleHandoverId)
        return false;
    if (wordAt(frame, 6) != kRoleHandoverModule) return false;
    MarloLogger::getInstance().log(
        mHandle, 2,
        mTag + " role handover result = " + std::to_string(frame[8]) + ", agentChannel = " + std::to_string(frame[9]));
    return frame[8] == 0;
}

// ---- progress ----

FotaProgressStartPortion BaseFotaControl::getStartPortion(std::shared_ptr<MarloBaseTask> task)
{
    uint32_t commandTotal = 0;
    return task ? stageShare(*task, commandTotal) : FotaProgressStartPortion{};
}

void BaseFotaControl::notifyAppListenerProgress(AgentClientEnum, std::shared_ptr<MarloBaseTask> task, unsigned int sent,
                                                unsigned int total)
{
    if (!task) return;
    uint32_t commandTotal = 0;
    const FotaProgressStartPortion share = stageShare(*task, commandTotal);
    if (share.start < 0) return;
    // Sums as unsigned 32-bit numbers, the rest in single precision, truncated at the end. A stage task that
    // sends only the remaining commands counts the earlier ones as sent.
    float done = 0.0f;
    if (commandTotal > 0)
        done =
            static_cast<float>(static_cast<uint32_t>(sent + (commandTotal - total))) / static_cast<float>(commandTotal);
    else if (total > 0)
        done = static_cast<float>(sent) / static_cast<float>(total);
    const float value = done * static_cast<float>(share.portion) + static_cast<float>(share.start);
    report(kCodeProgress, STATUS_NOTIFY, std::to_string(static_cast<int>(value)));
}

// ---- transmit pacing ----

std::vector<uint8_t> BaseFotaControl::getData()
{
    const auto data = fotaData();
    if (!data || data->mIsActive != 0) {
        SLINDING_WINDOW_COUNT = kActiveWindow;
        return MarloCommonControl::getData();
    }
    // Background: one frame in flight, and at least 200 ms between frames. The frame waits on a timer instead
    // of a pause here, which would hold the transmit scheduler and the receive thread.
    SLINDING_WINDOW_COUNT = 1;
    std::lock_guard<std::mutex> guard(mPacingLock);
    const auto now = mClock->now();
    if (now < mNextBackgroundFrame) {
        schedulePacedSend(mNextBackgroundFrame - now);
        return {};
    }
    std::vector<uint8_t> frame = MarloCommonControl::getData();
    if (!frame.empty()) mNextBackgroundFrame = now + std::chrono::milliseconds(kBackgroundPauseMs);
    return frame;
}

void BaseFotaControl::schedulePacedSend(SdkClock::Duration delay)
{
    if (mPacedSendPending) return;
    retireTimer(std::move(mPacingTimer));
    const uint64_t generation = ++mPacingGeneration;
    auto timer = std::make_unique<TimerThread>(mHandle, mClock);
    timer->setTimerTask([this, generation] { onPacingTick(generation); });
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(delay).count();
    timer->startTimer(ms > 0 ? ms : 1);
    mPacingTimer = std::move(timer);
    mPacedSendPending = true;
}

void BaseFotaControl::onPacingTick(uint64_t generation)
{
    {
        std::lock_guard<std::mutex> guard(mPacingLock);
        if (generation != mPacingGeneration || !mPacedSendPending) return;
        mPacedSendPending = false;
        if (mPacingTimer) mPacingTimer->stopTimer(); // its own thread: ends the loop after this tick
    }
    if (mHost) mHost->sendToScheduler(this);
}

void BaseFotaControl::cancelPacing()
{
    std::lock_guard<std::mutex> guard(mPacingLock);
    ++mPacingGeneration;
    mPacedSendPending = false;
    retireTimer(std::move(mPacingTimer));
}

// ---- ping ----

void BaseFotaControl::startPingTimerTask()
{
    if (!mIsPingEnabled) return;
    try {
        ControlLock lock(*this);
        stopPingTimerTask();
        const uint64_t generation = ++mPingGeneration;
        auto timer = std::make_unique<TimerThread>(mHandle, mClock);
        timer->setTimerTask([this, generation] { SendPingReqTask(generation); });
        timer->startTimer(mPingIntervalMs.load());
        mFotaPingTimer = std::move(timer);
    } catch (const std::exception& error) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " startPingTimerTask: " + error.what());
    }
}

void BaseFotaControl::stopPingTimerTask()
{
    try {
        ControlLock lock(*this);
        if (!mFotaPingTimer) return;
        ++mPingGeneration;
        retireTimer(std::move(mFotaPingTimer));
        unlockScheduler();
    } catch (const std::exception& error) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " stopPingTimerTask: " + error.what());
    }
}

void BaseFotaControl::SendPingReqTask(uint64_t generation)
{
    ControlLock lock(*this);
    if (generation != mPingGeneration) return;
    if (!mHost || !mHost->isOpened()) {
        MarloLogger::getInstance().log(mHandle, 2, mTag + " Device is disconnected, so stop the ping task");
        stopPingTimerTask();
        return;
    }
    const auto data = fotaData();
    const uint32_t unanswered = data ? ++data->mPingNoRespCount : 0;
    if (unanswered > static_cast<uint32_t>(mMaxPingNoRespCount.load())) {
        stopPingTimerTask();
        endRun(kCodePingFail, EnumUtility::enum_to_string(ErrorDef::PING_FAIL));
        return;
    }
    if (mCurrentTask) mCurrentTask->mIsStopped = true;
    addTask(makePingTask());
}

// ---- reconnection ----

void BaseFotaControl::checkReconnect()
{
    report(kCodeReconnect, STATUS_RECONNECT, "Start to reconnect");
    if (fotaRecipient() == RECIPIENT_REMOTE) {
        startRemotePolling();
    } else {
        // The reopen attempts pause between each other: they run on the reconnect timer's thread, so that the
        // receive thread and the control stay free meanwhile.
        StartReconnectTimerTask(localReconnectFirstPauseMs(),
                                [this](std::stop_token stop) { checkReconnectTask(std::move(stop)); });
    }
}

void BaseFotaControl::startRemotePolling()
{
    // The first pause is a one-shot timer that starts the polls: the commit's answer arrives on the receive
    // thread under the control's lock, where a pause would hold up the engine's own timers.
    StartReconnectTimerTask(remoteReconnectFirstPauseMs(), [this](std::stop_token) {
        StartReconnectTimerTask(kRemotePollMs, [this](std::stop_token) { checkRemoteReconnectTask(); });
    });
}

void BaseFotaControl::StartReconnectTimerTask(int periodMs, std::function<void(std::stop_token)> tick)
{
    try {
        ControlLock lock(*this);
        StopReconnectTimerTask();
        mReconnectStop = std::stop_source();
        const uint64_t generation = ++mReconnectGeneration;
        auto timer = std::make_unique<TimerThread>(mHandle, mClock);
        timer->setTimerTask([this, generation, tick = std::move(tick), stop = mReconnectStop.get_token()] {
            reconnectTick(generation, tick, stop);
        });
        timer->startTimer(periodMs);
        mReconnectTimer = std::move(timer);
    } catch (const std::exception& error) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " StartReconnectTimerTask: " + error.what());
    }
}

void BaseFotaControl::StopReconnectTimerTask()
{
    ControlLock lock(*this);
    mReconnectStop.request_stop();
    if (!mReconnectTimer) return;
    ++mReconnectGeneration;
    retireTimer(std::move(mReconnectTimer));
}

void BaseFotaControl::reconnectTick(uint64_t generation, const std::function<void(std::stop_token)>& tick,
                                    std::stop_token stop)
{
    {
        ControlLock lock(*this);
        if (generation != mReconnectGeneration) return;
    }
    // Without the lock: the tick pauses.
    tick(std::move(stop));
}

uint32_t BaseFotaControl::nextReconnectAttempt()
{
    const auto data = fotaData();
    return data ? ++data->mReconnectCount : 0;
}

bool BaseFotaControl::withinReconnectLimit(uint32_t attempt)
{
    if (attempt <= static_cast<uint32_t>(mMaxReconnectCount.load())) return true;
    ControlLock lock(*this);
    MarloLogger::getInstance().log(
        mHandle, 1, mTag + " Error, reconnect count = " + std::to_string(attempt - 1) + " is out of expectation");
    // The reconnection ends here: the timer's loop stops after this tick.
    ++mReconnectGeneration;
    retireTimer(std::move(mReconnectTimer));
    endRun(kCodeReconnect, EnumUtility::enum_to_string(ErrorDef::REBOOT_FAIL));
    return false;
}

bool BaseFotaControl::reOpenDevice(std::stop_token stop)
{
    const auto data = fotaData();
    report(kCodeReconnect, STATUS_NOTIFY,
           "Reconnect(" + handleText() + ") " + std::to_string(data ? data->mReconnectCount.load() : 0) + "...");
    if (!pause(kReopenPauseMs, stop)) return false;
    if (!mHost) return false;
    mHost->reopen();
    return mHost->isOpened();
}

void BaseFotaControl::checkReconnectTask(std::stop_token stop)
{
    for (;;) {
        if (!countReconnectAttempt()) return;
        if (reOpenDevice(stop)) break;
        if (stop.stop_requested() || !pause(mReconnectRetryDelayMs.load(), stop)) return;
    }
    reportConnected();
}

void BaseFotaControl::checkRemoteReconnectTask()
{
    if (!countReconnectAttempt()) return;
    if (mIsRemoteReconnected) {
        reportConnected();
        return;
    }
    reOpenRemoteDevice();
}

void BaseFotaControl::reOpenRemoteDevice()
{
    pollMmiState([this](uint8_t state) { checkSppReconnection(state); });
}

void BaseFotaControl::pollMmiState(std::function<void(uint8_t)> onState)
{
    ControlLock lock(*this);
    auto check = std::make_shared<CheckMmiStateTask>(mHandle);
    check->registerHandleQueryMmiStateActionCallback(std::move(onState));
    addTask(check);
    const auto data = fotaData();
    report(kCodeReconnect, STATUS_NOTIFY,
           "Reconnect " + std::to_string(data ? data->mReconnectCount.load() : 0) + "...");
}

void BaseFotaControl::reportConnected()
{
    std::stop_token stop;
    {
        ControlLock lock(*this);
        report(kCodeConnected, STATUS_CONNECT, "Connect OK");
        // This tick is the reconnection's last: its loop stops, the pause below still ends on a stop request.
        stop = mReconnectStop.get_token();
        ++mReconnectGeneration;
        retireTimer(std::move(mReconnectTimer));
    }
    if (!pause(kAfterReconnectPauseMs, stop)) return;
    notifyConnected();
}

void BaseFotaControl::notifyConnected()
{
    ControlLock lock(*this);
    queueAfterReconnect();
}

void BaseFotaControl::checkSppConnection(uint8_t mmiState)
{
    if (mmiState == CheckMmiStateTask::kConnectedState)
        report(kCodeSppState, STATUS_SUCCESS, "SPP connected");
    else
        report(kCodeSppState, STATUS_FAIL, "SPP is disconnected");
}

void BaseFotaControl::checkSppReconnection(uint8_t mmiState)
{
    mIsRemoteReconnected = mmiState == CheckMmiStateTask::kConnectedState;
}

} // namespace chipsdk
