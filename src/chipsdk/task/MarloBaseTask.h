#pragma once

#include "chipsdk/base/BaseMessage.h"
#include "chipsdk/base/SdkEnums.h"
#include "chipsdk/command/BaseRcpPacket.h"
#include "chipsdk/command/RcpBaseResult.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace chipsdk {

// The base of every task: one request turned into an ordered list of RCP packets, the decoded answers collected
// under the packets' tags, and one result record built from them at the end. Tasks send nothing themselves: a
// control (the command engine) queues them, runs them one at a time, hands each accepted answer back through
// setResults and asks getResults for the record once the last answer is in.
//
// Threads: the engine calls genTaskCmdList, setResults and getResults holding its control's lock; the stop flag
// is written on other threads and is atomic.
class MarloBaseTask {
public:
    static constexpr uint32_t kNoResultCode = BaseMessage::kNoCode;

    MarloBaseTask();
    MarloBaseTask(int handle, TaskEnum taskEnum);
    virtual ~MarloBaseTask();
    MarloBaseTask(const MarloBaseTask&) = delete;
    MarloBaseTask& operator=(const MarloBaseTask&) = delete;

    // The task's record; the base returns a copy of mResult (null unless a subclass set it).
    virtual std::shared_ptr<BaseMessage> getResults();
    // Stores the answers of the packet tagged `tag`; the first answers stored under a tag stay.
    virtual void setResults(const std::string& tag, const std::vector<std::shared_ptr<RcpBaseResult>>& results);
    virtual std::vector<std::shared_ptr<BaseRcpPacket>> getTaskCmdList();
    // Builds the packet list; runs once, when the task becomes current. The base builds nothing.
    virtual void genTaskCmdList() {}

    long getCmdCount() const { return static_cast<long>(mTaskCmdList.size()); }
    // The text of the task's kind.
    std::string getTaskEnum() const;
    void clearTask();

    // "<name>(0x<handle as four upper-case hex digits>)", the name every concrete task gives itself.
    static std::string makeName(const std::string& className, int handle);

    // The code of the record this task reports. The engine uses it for the failure record it sends when the
    // task cannot run at all (it has no command), so that the caller's API call still ends.
    uint32_t getResultCode() const { return mResultCode; }
    void setResultCode(uint32_t code) { mResultCode = code; }

    std::shared_ptr<BaseMessage> mResult;
    std::map<std::string, std::shared_ptr<RcpBaseResult>> mResultMap;
    std::vector<std::shared_ptr<BaseRcpPacket>> mTaskCmdList;
    int32_t mHandle = -1;
    bool mIsNeedReport = false;
    // The API call the task serves (0: none known); its record ends that call only.
    uint64_t mCallId = 0;
    std::atomic<bool> mIsStopped{false};
    SkipType mSkipType = SkipType::SkipNone;
    int32_t mPriority = 0;
    std::string mName;
    TaskEnum mTaskEnum;

private:
    uint32_t mResultCode = kNoResultCode;
};

} // namespace chipsdk
