#include "chipsdk/task/MarloBaseTask.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/EnumUtility.h"
#include "chipsdk/base/MarloLogger.h"

namespace chipsdk {

MarloBaseTask::MarloBaseTask() : mPriority(2), mTaskEnum(static_cast<TaskEnum>(92)) {}

MarloBaseTask::MarloBaseTask(int handle, TaskEnum taskEnum)
    : mHandle(handle), mName("MarloBaseTask"), mTaskEnum(taskEnum)
{
}

MarloBaseTask::~MarloBaseTask()
{
    mTaskCmdList.clear();
    mTaskCmdList.shrink_to_fit();
    mResultMap.clear();
}

std::shared_ptr<BaseMessage> MarloBaseTask::getResults()
{
    return mResult ? std::make_shared<BaseMessage>(*mResult) : nullptr;
}

void MarloBaseTask::setResults(const std::string& tag, const std::vector<std::shared_ptr<RcpBaseResult>>& results)
{
    if (results.empty()) {
        MarloLogger::getInstance().log(mHandle, 2, "setResults=null");
        return;
    }
    for (const std::shared_ptr<RcpBaseResult>& result : results) {
        if (result)
            MarloLogger::getInstance().log(mHandle, 2,
                                           "setResults = " + ByteUtility::BytesToHexString(result->mResultBytes));
        mResultMap.emplace(tag, result); // a tag answered before keeps its first answer
    }
}

std::vector<std::shared_ptr<BaseRcpPacket>> MarloBaseTask::getTaskCmdList()
{
    return mTaskCmdList;
}

std::string MarloBaseTask::getTaskEnum() const
{
    return EnumUtility::enum_to_string(mTaskEnum);
}

void MarloBaseTask::clearTask()
{
    mTaskCmdList.clear();
    mResultMap.clear();
}

std::string MarloBaseTask::makeName(const std::string& className, int handle)
{
    return ByteUtility::HandleTag(className, handle);
}

} // namespace chipsdk
