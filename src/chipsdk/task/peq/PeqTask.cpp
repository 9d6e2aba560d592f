#include "chipsdk/task/peq/PeqTask.h"

#include "chipsdk/peq/PeqDataMap.h"

namespace chipsdk {

std::shared_ptr<PeqData> PeqTask::peqData() const
{
    return PeqDataMap::getInstance()->GetPeqData(mHandle);
}

uint16_t PeqTask::subId() const
{
    return deviceRecipient() == RECIPIENT_LOCAL ? kDirectSubId : 0;
}

} // namespace chipsdk
