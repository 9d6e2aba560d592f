#include "chipsdk/task/fota/FotaTask.h"

#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/records/fota/FotaDataMap.h"

#include <exception>

namespace chipsdk {

FotaTask::FotaTask(int handle, TaskEnum taskEnum, const std::string& className, int32_t priority)
    : MarloBaseTask(handle, taskEnum)
{
    mName = makeName(className, handle);
    mPriority = priority;
}

std::shared_ptr<BaseMessage> FotaTask::getResults()
{
    return std::make_shared<BaseMessage>();
}

std::shared_ptr<FotaData> FotaTask::fotaData() const
{
    return FotaDataMap::getInstance()->GetFotaData(static_cast<short>(mHandle));
}

MarloCmdRecipient FotaTask::fotaRecipient() const
{
    const auto data = fotaData();
    return data ? data->mCmdRecipient.load() : RECIPIENT_LOCAL;
}

std::shared_ptr<RcpBaseResult> FotaTask::answerOf(const std::string& text) const
{
    const auto found = mResultMap.find(tagOf(text));
    return found == mResultMap.end() ? nullptr : found->second;
}

std::vector<std::uint8_t> FotaTask::answerBytesOf(const std::string& text) const
{
    const auto answer = answerOf(text);
    return answer ? answer->mResultBytes : std::vector<std::uint8_t>{};
}

void FotaTask::runCallback(const std::function<void()>& callback) const
{
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& error) {
        MarloLogger::getInstance().log(mHandle, 1, mName + " callback failed: " + error.what());
    }
}

} // namespace chipsdk
