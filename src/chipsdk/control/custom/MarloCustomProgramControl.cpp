#include "chipsdk/control/custom/MarloCustomProgramControl.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/EnumUtility.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "chipsdk/task/fota/PartitionImage.h"
#include "chipsdk/task/mcu/CheckMcuIntegrityTask.h"
#include "chipsdk/task/mcu/CheckMcuUpdateState.h"
#include "chipsdk/task/mcu/CustomProgramTask.h"
#include "chipsdk/task/mcu/McuFwCommitTask.h"

#include <cstdio>

namespace chipsdk {

MarloCustomProgramControl::MarloCustomProgramControl(int handle, std::shared_ptr<AbstractHost> host,
                                                     IApiScheduleListener* listener)
    : MarloCommonControl(handle, std::move(host), listener)
{
    mTag = ByteUtility::HandleTag("MarloCustomProgramControl", handle);
    mLockerKey = "CustomProgramControlKey";
}

MarloCustomProgramControl::~MarloCustomProgramControl()
{
    // Retired under the lock, joined when it is released, before the members a tick uses go away.
    ControlLock lock(*this);
    ++mPollGeneration;
    retireTimer(std::move(mPollTimer));
}

void MarloCustomProgramControl::report(uint32_t code, StatusCode status, const std::string& text)
{
    updateResult(BaseMessage(code, status, text));
}

void MarloCustomProgramControl::programCustomPartition(const char* binFilePath, uint32_t partitionAddress,
                                                       uint8_t storageType, uint8_t recipient)
{
    ControlLock lock(*this);
    const auto data = FotaDataMap::getInstance()->GetFotaData(static_cast<short>(mHandle));
    if (data) data->mReconnectCount = 0;
    mIsMcuUpdateDone = false;
    ++mPollGeneration; // a poll left from an earlier run stops
    retireTimer(std::move(mPollTimer));

    const std::string path = binFilePath != nullptr ? binFilePath : "";
    // Without a file or an address the run could only commit what is already in the partition.
    if (path.empty() || partitionAddress == 0 || !PartitionImage::isReadable(path)) {
        report(kCodeNotStarted, STATUS_FAIL,
               path.empty()            ? "binFilepath is empty"
               : partitionAddress == 0 ? "partitionAddr is 0"
                                       : EnumUtility::enum_to_string(ErrorDef::FOTA_BIN_FILE_NOT_FOUND));
        return;
    }
    const auto route = static_cast<MarloCmdRecipient>(recipient);
    auto program = std::make_shared<CustomProgramTask>(mHandle);
    program->mBinFilePath = path;
    program->mPartitionAddress = partitionAddress;
    program->mStorageType = storageType;
    program->mRecipient = route;
    auto integrity = std::make_shared<CheckMcuIntegrityTask>(mHandle);
    integrity->mBinFilePath = path;
    integrity->mPartitionAddress = partitionAddress;
    integrity->mStorageType = storageType;
    integrity->mRecipient = route;
    integrity->registerCallback([this] { startCommit(); });
    integrity->mIsNeedReport = true;
    addTask(program);
    addTask(integrity);
}

void MarloCustomProgramControl::notifyAppListenerProgress(AgentClientEnum, std::shared_ptr<MarloBaseTask> task,
                                                          unsigned int done, unsigned int total)
{
    if (!task || total == 0 || task->mName != ByteUtility::HandleTag("CustomProgramTask", mHandle)) return;
    const float progress = static_cast<float>(done) * 99.0f / static_cast<float>(total);
    char text[32];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(progress));
    report(kCodeProgress, STATUS_NOTIFY, text);
}

void MarloCustomProgramControl::startCommit()
{
    auto commit = std::make_shared<McuFwCommitTask>(mHandle);
    commit->mIsNeedReport = true;
    commit->registerCallback([this] { schedulePoll(kFirstPollMs); });
    addTask(commit);
}

void MarloCustomProgramControl::schedulePoll(int delayMs)
{
    ControlLock lock(*this);
    retireTimer(std::move(mPollTimer));
    const uint64_t generation = ++mPollGeneration;
    auto timer = std::make_unique<TimerThread>(mHandle, mClock);
    timer->setTimerTask([this, generation] {
        {
            ControlLock tickLock(*this);
            if (generation != mPollGeneration) return;
            ++mPollGeneration; // one poll a schedule
            retireTimer(std::move(mPollTimer));
        }
        checkMcuStateTask();
    });
    timer->startTimer(delayMs);
    mPollTimer = std::move(timer);
}

void MarloCustomProgramControl::checkMcuStateTask()
{
    ControlLock lock(*this);
    const auto data = FotaDataMap::getInstance()->GetFotaData(static_cast<short>(mHandle));
    const uint32_t count = data ? ++data->mReconnectCount : 0;
    // A device that has finished has finished, also when it said so on the last allowed poll.
    if (mIsMcuUpdateDone) {
        report(kCodeMcuUpdateOk, STATUS_SUCCESS, "MCU Update OK");
        return;
    }
    if (count > static_cast<uint32_t>(mCheckCountLimit.load())) {
        report(kCodeStateFail, STATUS_FAIL, EnumUtility::enum_to_string(ErrorDef::REBOOT_FAIL));
        return;
    }
    runCheckMcuState();
}

void MarloCustomProgramControl::runCheckMcuState()
{
    ControlLock lock(*this);
    auto poll = std::make_shared<CheckMcuUpdateState>(mHandle);
    poll->registerCallback([this](uint8_t state) { checkMcuState(state); });
    addTask(poll);
    const auto data = FotaDataMap::getInstance()->GetFotaData(static_cast<short>(mHandle));
    report(kCodePoll, STATUS_NOTIFY,
           "Check MCU state " + std::to_string(data ? data->mReconnectCount.load() : 0) + "...");
}

void MarloCustomProgramControl::checkMcuState(uint8_t state)
{
    mIsMcuUpdateDone = state == 0;
    // The pause after an answer and the wait before the next poll, on the timer instead of the receive thread.
    schedulePoll(kAfterStatePauseMs + kFirstPollMs);
}

} // namespace chipsdk
