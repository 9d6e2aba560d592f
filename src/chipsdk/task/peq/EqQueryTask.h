#pragma once

#include "chipsdk/task/peq/PeqTask.h"

namespace chipsdk {

// The record the equaliser read chain ends with: code 3001 with the number of stored settings when every setting
// was asked for, or code 3002 with the running EQ index (-1 when the device reported none).
class EqQueryTask : public PeqTask {
public:
    bool mIsQueryAll = true;

protected:
    using PeqTask::PeqTask;

    std::shared_ptr<BaseMessage> queryRecord()
    {
        const auto data = peqData();
        setResultCode(mIsQueryAll ? 3001 : 3002);
        return record(mIsQueryAll ? static_cast<double>(data->getEqSettingsList().size())
                                  : static_cast<double>(data->getRunningEqIndex()));
    }
};

} // namespace chipsdk
