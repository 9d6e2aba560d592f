#include "chipsdk/task/peq/GetEqUiSettingsTask.h"

#include "chipsdk/command/peq/LoadPeqUiDataCmd.h"

namespace chipsdk {

GetEqUiSettingsTask::GetEqUiSettingsTask(int handle)
    : EqQueryTask(handle, TaskEnum::GET_EQ_UI_SETTINGS, "GetEqUiSettingsTask", 3001)
{
}

void GetEqUiSettingsTask::genTaskCmdList()
{
    for (const AudioPathRecord& record : peqData()->getEqRecordtList()) {
        if (record.mCategoryId < PeqData::kFirstUserCategoryId) continue;
        auto load = std::make_shared<LoadPeqUiDataCmd>(mHandle);
        load->mNvKeyId = static_cast<uint16_t>(PeqData::kUiDataBaseNvKey + (record.mUserSlot & 0xFF));
        addPacket(load, "LoadPeqUiDataCmd", deviceRecipient());
    }
}

} // namespace chipsdk
