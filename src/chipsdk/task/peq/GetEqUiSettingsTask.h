#pragma once

#include "chipsdk/task/peq/EqQueryTask.h"

namespace chipsdk {

// The last task of the read chain: loads the UI data of every user equaliser the store's EQ records name (NV key
// 0xEF00 + user slot); each answer becomes that equaliser's stored setting. Then it reports (EqQueryTask).
class GetEqUiSettingsTask final : public EqQueryTask {
public:
    explicit GetEqUiSettingsTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override { return queryRecord(); }
};

} // namespace chipsdk
