#pragma once

#include "chipsdk/task/SettingsTask.h"

namespace chipsdk {

// Reads the sidetone switch and then the sidetone level; the record's agent value is the switch byte, its partner
// value the level (unsigned 16-bit).
class GetSidetoneStateTask final : public SettingsTask {
public:
    explicit GetSidetoneStateTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;
};

} // namespace chipsdk
