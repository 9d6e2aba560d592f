#pragma once

#include "chipsdk/task/SettingsTask.h"

namespace chipsdk {

// Sets the sidetone switch and then the sidetone level (its two's-complement 16 bits).
class SetSidetoneStateTask final : public SettingsTask {
public:
    SetSidetoneStateTask(int handle, unsigned char state, short level);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override { return record(); }

    uint8_t mState;
    int16_t mLevel;
};

} // namespace chipsdk
