#include "chipsdk/task/fota/CheckIntegrityTask.h"

namespace chipsdk {

CheckIntegrityTask::CheckIntegrityTask(int handle)
    : OneFotaPacketTask(handle, TaskEnum::CHECK_INTEGRITY_TASK, "CheckIntegrityTask", 0,
                        {"CHECK_INTEGRITY", kFotaFrameFlags})
{
    mSkipType = SkipType::WritePartnerStateCheckIntegrity_stages;
}

std::shared_ptr<BaseMessage> CheckIntegrityTask::getResults()
{
    mSkipType = SkipType::SkipNone;
    return std::make_shared<BaseMessage>();
}

} // namespace chipsdk
