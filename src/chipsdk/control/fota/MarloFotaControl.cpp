#include "chipsdk/control/fota/MarloFotaControl.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/EnumUtility.h"
#include "chipsdk/task/fota/CheckIntegrityTask.h"
#include "chipsdk/task/fota/CheckMmiStateTask.h"
#include "chipsdk/task/fota/CommitTask.h"
#include "chipsdk/task/fota/ComparePartitionStorageTask.h"
#include "chipsdk/task/fota/DiffFlashPartitionEraseStorageTask.h"
#include "chipsdk/task/fota/FotaPingTask.h"
#include "chipsdk/task/fota/GetBatteryTask.h"
#include "chipsdk/task/fota/GetPartitionErasedStatusTask.h"
#include "chipsdk/task/fota/ProgramDiffFotaStorageTask.h"
#include "chipsdk/task/fota/QueryFotaStartInfoTask.h"
#include "chipsdk/task/fota/QueryFwVersionTask.h"
#include "chipsdk/task/fota/QuerySingleFotaInfoTask.h"
#include "chipsdk/task/fota/QueryStateTask.h"
#include "chipsdk/task/fota/StartTransactionTask.h"
#include "chipsdk/task/fota/WriteStateTask.h"

namespace chipsdk {

namespace {

constexpr uint32_t kSinglePagesPerCommand = 2;
// An erase stage of this many commands or fewer reports no progress of its own.
constexpr uint32_t kSmallEraseStage = 20;

std::shared_ptr<WriteStateTask> writeState(int handle, uint16_t state)
{
    auto task = std::make_shared<WriteStateTask>(handle);
    task->mState = state;
    return task;
}

} // namespace

MarloFotaControl::MarloFotaControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener)
    : MarloFotaControl(handle, std::move(host), listener, "MarloFotaControl", "FotaControlKey")
{
}

MarloFotaControl::MarloFotaControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener,
                                   const std::string& name, const std::string& lockerKey)
    : BaseFotaControl(handle, std::move(host), listener, name, lockerKey)
{
}

MarloFotaControl::~MarloFotaControl() = default;

void MarloFotaControl::requestDFUInfo()
{
    mIsDeviceCancelled = false;
    mIsUserCancelled = false;
    ControlLock lock(*this);
    if (fotaRecipient() == RECIPIENT_REMOTE) {
        auto check = std::make_shared<CheckMmiStateTask>(mHandle);
        check->registerHandleQueryMmiStateActionCallback([this](uint8_t state) { checkSppConnection(state); });
        addTask(check);
    }
    auto version = std::make_shared<QueryFwVersionTask>(mHandle);
    version->mIsNeedReport = true;
    addTask(version);
}

void MarloFotaControl::storeRunSettings(FotaData& data, const FotaSettings& settings)
{
    data.mBatteryThreshold = settings.mBatteryThreshold;
    data.mAgentBinPath = settings.mAgentBinPath;
    data.mPagesPerCommand = kSinglePagesPerCommand;
}

std::shared_ptr<MarloBaseTask> MarloFotaControl::makeInformationQuery(std::function<void()> decision)
{
    auto query = std::make_shared<QuerySingleFotaInfoTask>(mHandle);
    query->registerHandleQueryActionCallback(std::move(decision));
    return query;
}

std::string MarloFotaControl::describeStates(const FotaData& data) const
{
    return EnumUtility::enum_to_string(static_cast<StageEnum>(data.mSingleFotaState.load()));
}

void MarloFotaControl::queueStages()
{
    ControlLock lock(*this);
    auto inquiry = std::make_shared<QueryFotaStartInfoTask>(mHandle);
    auto erasedStatus = std::make_shared<GetPartitionErasedStatusTask>(mHandle);
    auto compare = std::make_shared<ComparePartitionStorageTask>(mHandle);
    auto eraseStart = writeState(mHandle, kStateEraseStart);
    auto transaction = std::make_shared<StartTransactionTask>(mHandle);
    auto erase = std::make_shared<DiffFlashPartitionEraseStorageTask>(mHandle);
    auto eraseComplete = writeState(mHandle, kStateEraseComplete);
    auto writeStart = writeState(mHandle, kStateWriteStart);
    auto program = std::make_shared<ProgramDiffFotaStorageTask>(mHandle);
    auto integrity = std::make_shared<CheckIntegrityTask>(mHandle);
    integrity->mRole = 0;
    auto verified = writeState(mHandle, kStateVerified);
    auto finalState = std::make_shared<QueryStateTask>(mHandle);
    finalState->registerHandleQueryActionCallback([this] { handleQueriedStates(); });

    // What a finished stage lets the engine drop: the erase-status stage chooses 1 or 5, the comparison 2 or 0.
    addSkipTask(SkipType::Compare_stages, compare);
    for (const auto& task : std::vector<std::shared_ptr<MarloBaseTask>>{compare, eraseStart, erase})
        addSkipTask(SkipType::CompareErase_stages, task);
    for (const auto& task : std::vector<std::shared_ptr<MarloBaseTask>>{eraseStart, erase})
        addSkipTask(SkipType::Erase_stages, task);
    for (const auto& task :
         std::vector<std::shared_ptr<MarloBaseTask>>{eraseStart, erase, eraseComplete, writeStart, program})
        addSkipTask(SkipType::All_stages, task);

    for (const auto& task : std::vector<std::shared_ptr<MarloBaseTask>>{inquiry, erasedStatus, compare, eraseStart,
                                                                        transaction, erase, eraseComplete, writeStart,
                                                                        program, integrity, verified, finalState})
        addTask(task);
}

void MarloFotaControl::queueCommit()
{
    ControlLock lock(*this);
    // A commit on a battery too low to finish it would leave the device without a working image.
    addTask(std::make_shared<GetBatteryTask>(mHandle));
    auto commit = std::make_shared<CommitTask>(mHandle);
    commit->registerHandleQueryActionCallback([this] { checkReconnect(); });
    addTask(commit);
}

bool MarloFotaControl::isBeforeCommitCommand(const MarloBaseTask& task) const
{
    return task.mTaskEnum == TaskEnum::GET_BATTERY_INFO;
}

std::shared_ptr<MarloBaseTask> MarloFotaControl::makePingTask()
{
    auto ping = std::make_shared<FotaPingTask>(mHandle);
    ping->mRole = 0;
    return ping;
}

FotaProgressStartPortion MarloFotaControl::stageShare(const MarloBaseTask& task, uint32_t& commandTotal)
{
    const auto data = fotaData();
    if (!data) return {};
    const bool isErase = task.mName == ByteUtility::HandleTag("DiffFlashPartitionEraseStorageTask", mHandle);
    const bool isProgram = task.mName == ByteUtility::HandleTag("ProgramDiffFotaStorageTask", mHandle);
    const bool isIntegrity = task.mName == ByteUtility::HandleTag("CheckIntegrityTask", mHandle);
    if (isErase) data->mStartPortion = static_cast<uint32_t>(task.getCmdCount());
    const uint32_t erases = data->mStartPortion;
    const uint32_t programs = data->mAgentProgramCmdCount;
    const int32_t eraseShare =
        erases > kSmallEraseStage
            ? static_cast<int32_t>(static_cast<float>(erases) / static_cast<float>(erases + programs) * 100.0f)
            : 0;
    if (isErase && erases > kSmallEraseStage) {
        commandTotal = erases;
        return {0, eraseShare};
    }
    if (isProgram) {
        commandTotal = programs;
        return {eraseShare, 99 - eraseShare};
    }
    if (isIntegrity) return {99, 1};
    return {};
}

void MarloFotaControl::queueAfterReconnect()
{
    auto version = std::make_shared<QueryFwVersionTask>(reconnectedHandle());
    version->mIsNeedReport = true;
    version->registerHandleQueryActionCallback([this] { handleQueriedStates(); });
    addTask(version);
}

} // namespace chipsdk
