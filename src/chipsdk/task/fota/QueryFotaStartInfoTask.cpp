#include "chipsdk/task/fota/QueryFotaStartInfoTask.h"

#include "chipsdk/command/fota/RcpFotaInquiry.h"

namespace chipsdk {

QueryFotaStartInfoTask::QueryFotaStartInfoTask(int handle)
    : FotaTask(handle, TaskEnum::QUERY_FOTA_START_INFO, "QueryFotaStartInfoTask", 2)
{
}

void QueryFotaStartInfoTask::genTaskCmdList()
{
    append(newPacket<RcpFotaInquiry>("INQUIRY_FOTA", fotaRecipient()));
}

} // namespace chipsdk
