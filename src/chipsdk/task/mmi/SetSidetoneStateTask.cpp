#include "chipsdk/task/mmi/SetSidetoneStateTask.h"

#include "chipsdk/command/mmi/SetSidetoneLevelCmd.h"
#include "chipsdk/command/mmi/SetSidetoneStateCmd.h"

namespace chipsdk {

SetSidetoneStateTask::SetSidetoneStateTask(int handle, unsigned char state, short level)
    : SettingsTask(handle, TaskEnum::SET_SIDETONE_STATE, "SetSidetoneStateTask", kLowPriority, 1509),
      mState(state),
      mLevel(level)
{
}

void SetSidetoneStateTask::genTaskCmdList()
{
    addPacket(std::make_shared<SetSidetoneStateCmd>(mHandle, mState), "SetSidetoneStateCmd", deviceRecipient());
    addPacket(std::make_shared<SetSidetoneLevelCmd>(mHandle, static_cast<unsigned short>(mLevel)),
              "SetSidetoneLevelCmd", deviceRecipient());
}

} // namespace chipsdk
