#include "chipsdk/task/peq/GetEqSettingsTask.h"

#include "chipsdk/command/peq/GetPeqGrpIdxCmd.h"
#include "chipsdk/command/peq/ReadPeqSubsetCmd.h"

namespace chipsdk {

GetEqSettingsTask::GetEqSettingsTask(int handle)
    : EqQueryTask(handle, TaskEnum::GET_EQ_SETTINGS, "GetEqSettingsTask", 3001)
{
}

void GetEqSettingsTask::genTaskCmdList()
{
    addPacket(std::make_shared<ReadPeqSubsetCmd>(mHandle), "ReadPeqSubsetCmd", deviceRecipient());
    auto running = std::make_shared<GetPeqGrpIdxCmd>(mHandle);
    running->mModuleId = subId();
    addPacket(running, "GetPeqGrpIdxCmd", deviceRecipient());
}

std::shared_ptr<BaseMessage> GetEqSettingsTask::getResults()
{
    const auto data = peqData();
    data->getPeqDefaultGroupNum();
    bool userEqualiser = false;
    for (const AudioPathRecord& record : data->getEqRecordtList()) {
        if (record.mCategoryId >= PeqData::kFirstUserCategoryId) {
            userEqualiser = true;
            continue;
        }
        MarloEQSettings settings;
        settings.setCategoryId(record.mCategoryId);
        settings.setStatus(data->getRunningEqIndex() == record.mCategoryId ? 1 : 0);
        data->setEqSetting(record.mCategoryId, settings);
    }
    if (userEqualiser) {
        mIsNeedReport = false; // GetEqUiSettingsTask reports
        return nullptr;
    }
    mSkipType = SkipType::PEQ_UI;
    return queryRecord();
}

} // namespace chipsdk
