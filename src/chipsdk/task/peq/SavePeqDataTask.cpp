#include "chipsdk/task/peq/SavePeqDataTask.h"

#include "chipsdk/command/peq/ReclaimPeqNvKeyCmd.h"
#include "chipsdk/command/peq/SavePeqCoefCmd.h"
#include "chipsdk/command/peq/SavePeqHostAudioStatusCmd.h"
#include "chipsdk/command/peq/SavePeqUiDataCmd.h"
#include "chipsdk/command/peq/SavePeqUiExtDataCmd.h"
#include "chipsdk/command/peq/SetPeqGrpIdxCmd.h"
#include "chipsdk/command/peq/UpdatePeqSubsetCmd.h"
#include "chipsdk/peq/PeqConverter.h"
#include "chipsdk/records/registry/ChipFamily.h"

namespace chipsdk {

namespace {

// What each reclaim asks space for: the length of one of the store's prepared buffers.
enum ReclaimKind : int {
    kCoefficients = 0,
    kSubsetList = 1,
    kUiData = 3,
    kUiExtData = 4,
};

} // namespace

SavePeqDataTask::SavePeqDataTask(int handle)
    : PeqTask(handle, TaskEnum::SET_EQ_SETTING, "SavePeqDataTask", 3005),
      mPeqCoefBaseNvKey(usesNewerChipFamily(static_cast<unsigned short>(handle)) ? PeqData::kNewerCoefBaseNvKey
                                                                                 : PeqData::kOlderCoefBaseNvKey)
{
}

template <typename AddGroup>
void SavePeqDataTask::addToTargets(AddGroup addGroup)
{
    if (mTargetMode != kDeviceOnly) addGroup(RECIPIENT_REMOTE_PARTNER);
    if (mTargetMode != kPartnerOnly) addGroup(deviceRecipient());
}

void SavePeqDataTask::genTaskCmdList()
{
    const auto data = peqData();
    data->setPeqUiDataNvKey(mCategoryId);
    data->setPeqUiExtDataNvKey(mCategoryId);
    data->setSavePeqUiDataPayload(mPeqUiData.getRaw());
    data->setSavePeqUiExtDataPayload(mPeqUiExtData.getRaw());
    data->setPeqCoefTargetNvKey(mCategoryId);
    data->setSaveCoefPaload(mCoefPayload);

    auto reclaim = [this](int kind, MarloCmdRecipient recipient) {
        auto command = std::make_shared<ReclaimPeqNvKeyCmd>(mHandle);
        command->mReclaimType = kind;
        addPacket(command, "ReclaimPeqNvKeyCmd", recipient);
    };
    // Every packet's bytes are built here, in list order: the device's subset reclaim therefore sees the list
    // the partner's update has just extended.
    addToTargets([&](MarloCmdRecipient recipient) {
        reclaim(kUiData, recipient);
        addPacket(std::make_shared<SavePeqUiDataCmd>(mHandle), "SavePeqUiDataCmd", recipient);
    });
    addToTargets([&](MarloCmdRecipient recipient) {
        reclaim(kUiExtData, recipient);
        addPacket(std::make_shared<SavePeqUiExtDataCmd>(mHandle), "SavePeqUiExtDataCmd", recipient);
    });
    addToTargets([&](MarloCmdRecipient recipient) {
        reclaim(kCoefficients, recipient);
        auto coefficients = std::make_shared<SavePeqCoefCmd>(mHandle);
        coefficients->mCoefPayload = mCoefPayload;
        addPacket(coefficients, "SavePeqCoefCmd", recipient);
    });
    addToTargets([&](MarloCmdRecipient recipient) {
        reclaim(kSubsetList, recipient);
        addPacket(std::make_shared<UpdatePeqSubsetCmd>(mHandle), "UpdatePeqSubsetCmd", recipient);
        addPacket(std::make_shared<SavePeqHostAudioStatusCmd>(mHandle), "SavePeqHostAudioStatusCmd", recipient);
    });
    auto select = std::make_shared<SetPeqGrpIdxCmd>(mHandle);
    select->mModuleId = subId();
    select->mGroupIndex = mEqIndex;
    addPacket(select, "SetPeqGrpIdxCmd", deviceRecipient());
}

std::shared_ptr<BaseMessage> SavePeqDataTask::getResults()
{
    const auto data = peqData();
    MarloEQPayload payload = PeqConverter().convertToEqPayload(mPeqUiData);
    payload.setIndex(mEqIndex);
    MarloEQSettings settings;
    settings.setCategoryId(mCategoryId);
    settings.setStatus(1);
    settings.setEqPayload(payload);
    data->setEqSetting(mEqIndex, settings);

    AudioPathRecord saved;
    saved.mIsUserSet = true;
    saved.mNvKey = mPeqCoefBaseNvKey + mCategoryId - PeqData::kFirstUserCategoryId + PeqData::kUserCoefKeyOffset;
    saved.mUserSlot = mCategoryId - PeqData::kFirstUserCategoryId;
    saved.mCategoryId = mCategoryId;
    data->setEqRecord(mCategoryId, saved);
    return record(mCategoryId);
}

} // namespace chipsdk
