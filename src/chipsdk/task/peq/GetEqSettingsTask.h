#pragma once

#include "chipsdk/task/peq/EqQueryTask.h"

namespace chipsdk {

// The second task of the read chain: reads the PEQ subset list under the key GetAudioPathTask chose and the
// running EQ index, rebuilds the store's EQ records from the list and stores a setting for every preset
// equaliser. When the device holds a user equaliser the following GetEqUiSettingsTask reads it and reports, so
// this task reports nothing; otherwise it drops that task (skip type 9) and reports itself (EqQueryTask).
class GetEqSettingsTask final : public EqQueryTask {
public:
    explicit GetEqSettingsTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;
};

} // namespace chipsdk
