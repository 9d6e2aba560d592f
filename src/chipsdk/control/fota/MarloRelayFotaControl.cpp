#include "chipsdk/control/fota/MarloRelayFotaControl.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/EnumUtility.h"
#include "chipsdk/task/common/CheckPartnerExistenceTask.h"
#include "chipsdk/task/common/GetAwsRoleTask.h"
#include "chipsdk/task/common/GetTwsConnectionStatusTask.h"
#include "chipsdk/task/fota/CheckIntegrityTask.h"
#include "chipsdk/task/fota/FotaPingTask.h"
#include "chipsdk/task/fota/WriteStateTask.h"
#include "chipsdk/task/relay_fota/AgentProgramDiffFotaStorageTask.h"
#include "chipsdk/task/relay_fota/DualCommitTask.h"
#include "chipsdk/task/relay_fota/DualComparePartitionStorageTask.h"
#include "chipsdk/task/relay_fota/DualDiffFlashPartitionEraseStorageTask.h"
#include "chipsdk/task/relay_fota/DualGetBatteryTask.h"
#include "chipsdk/task/relay_fota/DualGetPartitionErasedStatusTask.h"
#include "chipsdk/task/relay_fota/DualQueryFotaInfoTask.h"
#include "chipsdk/task/relay_fota/DualQueryFotaStartInfoTask.h"
#include "chipsdk/task/relay_fota/DualQueryFwVersionTask.h"
#include "chipsdk/task/relay_fota/DualQueryReconnectInfoTask.h"
#include "chipsdk/task/relay_fota/DualQueryStateTask.h"
#include "chipsdk/task/relay_fota/DualStartTransactionTask.h"
#include "chipsdk/task/relay_fota/DualWriteStateTask.h"
#include "chipsdk/task/relay_fota/PartnerProgramDiffFotaStorageTask.h"

namespace chipsdk {

namespace {

constexpr uint32_t kPairPagesPerCommand = 3;
// An erase stage of this many commands or fewer reports no progress of its own.
constexpr uint32_t kSmallEraseStage = 20;

std::shared_ptr<DualWriteStateTask> writeBoth(int handle, uint16_t state)
{
    auto task = std::make_shared<DualWriteStateTask>(handle);
    task->mState = state;
    return task;
}

} // namespace

MarloRelayFotaControl::MarloRelayFotaControl(int handle, std::shared_ptr<AbstractHost> host,
                                             IApiScheduleListener* listener)
    : MarloRelayFotaControl(handle, std::move(host), listener, "MarloRelayFotaControl", "RelayFotaControlKey")
{
}

MarloRelayFotaControl::MarloRelayFotaControl(int handle, std::shared_ptr<AbstractHost> host,
                                             IApiScheduleListener* listener, const std::string& name,
                                             const std::string& lockerKey)
    : BaseFotaControl(handle, std::move(host), listener, name, lockerKey)
{
}

MarloRelayFotaControl::~MarloRelayFotaControl() = default;

void MarloRelayFotaControl::queueRemoteLinkChecks(bool reportLinkState)
{
    auto role = std::make_shared<GetAwsRoleTask>(mHandle);
    role->mIsUpdateRecipient = true;
    addTask(role);
    auto link = std::make_shared<GetTwsConnectionStatusTask>(mHandle);
    link->registerHandleQueryMmiStateActionCallback([this](uint8_t state) { checkSppConnection(state); });
    link->mIsNeedReport = reportLinkState;
    addTask(link);
}

void MarloRelayFotaControl::requestDFUInfo()
{
    mIsDeviceCancelled = false;
    mIsUserCancelled = false;
    ControlLock lock(*this);
    if (fotaRecipient() == RECIPIENT_REMOTE) queueRemoteLinkChecks(true);
    auto versions = std::make_shared<DualQueryFwVersionTask>(mHandle);
    versions->mIsNeedReport = true;
    addTask(versions);
}

void MarloRelayFotaControl::storeRunSettings(FotaData& data, const FotaSettings& settings)
{
    data.mBatteryThreshold = settings.mBatteryThreshold;
    data.mAgentBinPath = settings.mAgentBinPath;
    data.mPartnerBinPath = settings.mPartnerBinPath;
    data.mPagesPerCommand = kPairPagesPerCommand;
}

std::shared_ptr<MarloBaseTask> MarloRelayFotaControl::makeInformationQuery(std::function<void()> decision)
{
    auto query = std::make_shared<DualQueryFotaInfoTask>(mHandle);
    query->registerHandleQueryActionCallback(std::move(decision));
    return query;
}

bool MarloRelayFotaControl::isReadyToCommit(const FotaData& data) const
{
    return data.mAgentFotaState == kStateVerified && data.mPartnerFotaState == kStateVerified;
}

bool MarloRelayFotaControl::isCommitted(const FotaData& data) const
{
    return data.mAgentFotaState == kStateCommitted && data.mPartnerFotaState == kStateCommitted;
}

std::vector<std::string> MarloRelayFotaControl::firmwarePaths(const FotaData& data) const
{
    return {data.mAgentBinPath, data.mPartnerBinPath};
}

void MarloRelayFotaControl::clearFirmwarePaths(FotaData& data)
{
    data.mAgentBinPath.clear();
    data.mPartnerBinPath.clear();
}

std::string MarloRelayFotaControl::describeStates(const FotaData& data) const
{
    return EnumUtility::enum_to_string(static_cast<StageEnum>(data.mAgentFotaState.load())) + "/" +
           EnumUtility::enum_to_string(static_cast<StageEnum>(data.mPartnerFotaState.load()));
}

void MarloRelayFotaControl::queueStages()
{
    ControlLock lock(*this);
    auto partner = std::make_shared<CheckPartnerExistenceTask>(mHandle);
    auto inquiry = std::make_shared<DualQueryFotaStartInfoTask>(mHandle);
    auto erasedStatus = std::make_shared<DualGetPartitionErasedStatusTask>(mHandle);
    auto compare = std::make_shared<DualComparePartitionStorageTask>(mHandle);
    auto transaction = std::make_shared<DualStartTransactionTask>(mHandle);
    auto eraseStart = writeBoth(mHandle, kStateEraseStart);
    auto erase = std::make_shared<DualDiffFlashPartitionEraseStorageTask>(mHandle);
    auto eraseComplete = writeBoth(mHandle, kStateEraseComplete);
    auto writeStart = writeBoth(mHandle, kStateWriteStart);
    auto agentProgram = std::make_shared<AgentProgramDiffFotaStorageTask>(mHandle);
    auto partnerProgram = std::make_shared<PartnerProgramDiffFotaStorageTask>(mHandle);
    auto agentIntegrity = std::make_shared<CheckIntegrityTask>(mHandle);
    agentIntegrity->mRole = 0;
    auto agentVerified = std::make_shared<WriteStateTask>(mHandle);
    agentVerified->mState = kStateVerified;
    auto partnerIntegrity = std::make_shared<CheckIntegrityTask>(mHandle);
    partnerIntegrity->mRole = 1;
    auto bothVerified = writeBoth(mHandle, kStateVerified);
    auto finalStates = std::make_shared<DualQueryStateTask>(mHandle);
    finalStates->registerHandleQueryActionCallback([this] { handleQueriedStates(); });

    using Tasks = std::vector<std::shared_ptr<MarloBaseTask>>;
    // What a finished stage lets the engine drop (the erase-status stage chooses 1 or 5, the comparison 0, 2, 4,
    // 6 or 7; an unanswered agent integrity check would drop the partner's check and state write).
    const std::pair<SkipType, Tasks> registrations[] = {
        {SkipType::WritePartnerStateCheckIntegrity_stages, {partnerIntegrity, bothVerified}},
        {SkipType::Compare_stages, {compare, transaction, eraseStart, eraseComplete}},
        {SkipType::CompareErase_stages, {compare, transaction, eraseStart, erase, eraseComplete}},
        {SkipType::Erase_stages, {transaction, eraseStart, erase, eraseComplete}},
        {SkipType::Client_Erase_stages, {transaction, eraseStart, eraseComplete, agentProgram}},
        {SkipType::All_stages,
         {transaction, eraseStart, erase, eraseComplete, writeStart, agentProgram, partnerProgram}},
        {SkipType::Sinlge_StateUpdate_stages, {transaction, eraseStart, eraseComplete}},
        {SkipType::Agent_Program_stages, {agentProgram}},
    };
    for (const auto& [type, tasks] : registrations)
        for (const auto& task : tasks) addSkipTask(type, task);

    for (const auto& task : Tasks{partner, inquiry, erasedStatus, compare, transaction, eraseStart, erase,
                                  eraseComplete, writeStart, agentProgram, partnerProgram, agentIntegrity,
                                  agentVerified, partnerIntegrity, bothVerified, finalStates})
        addTask(task);
}

void MarloRelayFotaControl::queueCommit()
{
    ControlLock lock(*this);
    // A level below the threshold fails this check and the engine drops the commit behind it.
    addTask(std::make_shared<DualGetBatteryTask>(mHandle));
    auto commit = std::make_shared<DualCommitTask>(mHandle);
    commit->registerHandleQueryActionCallback([this] { checkReconnect(); });
    addTask(commit);
}

bool MarloRelayFotaControl::isBeforeCommitCommand(const MarloBaseTask& task) const
{
    return task.mTaskEnum == TaskEnum::GET_BATTERY_INFO;
}

std::shared_ptr<MarloBaseTask> MarloRelayFotaControl::makePingTask()
{
    auto ping = std::make_shared<FotaPingTask>(mHandle);
    ping->mRole = 1;
    return ping;
}

FotaProgressStartPortion MarloRelayFotaControl::stageShare(const MarloBaseTask& task, uint32_t& commandTotal)
{
    const auto data = fotaData();
    if (!data) return {};
    auto named = [&](const char* className) { return task.mName == ByteUtility::HandleTag(className, mHandle); };
    const bool isErase = named("DualDiffFlashPartitionEraseStorageTask");
    if (isErase) data->mStartPortion = static_cast<uint32_t>(task.getCmdCount());
    const uint32_t erases = data->mStartPortion;
    const uint32_t agentPrograms = data->mAgentProgramCmdCount;
    const uint32_t partnerPrograms = data->mPartnerProgramCmdCount;
    const int32_t eraseShare =
        erases > kSmallEraseStage
            ? static_cast<int32_t>(static_cast<float>(erases) /
                                   static_cast<float>(erases + agentPrograms + partnerPrograms) * 100.0f)
            : 0;
    if (isErase) {
        if (erases <= kSmallEraseStage) return {};
        commandTotal = erases;
        return {0, eraseShare};
    }
    if (named("AgentProgramDiffFotaStorageTask")) {
        commandTotal = agentPrograms;
        return {eraseShare, 50 - eraseShare};
    }
    if (named("PartnerProgramDiffFotaStorageTask")) {
        commandTotal = partnerPrograms;
        return {50, 49};
    }
    if (named("CheckIntegrityTask")) return {99, 1};
    return {};
}

void MarloRelayFotaControl::queueAfterReconnect()
{
    if (fotaRecipient() == RECIPIENT_REMOTE) queueRemoteLinkChecks(false);
    auto states = std::make_shared<DualQueryReconnectInfoTask>(reconnectedHandle());
    states->mIsNeedReport = true;
    states->registerHandleQueryActionCallback([this] { handleQueriedStates(); });
    addTask(states);
}

} // namespace chipsdk
