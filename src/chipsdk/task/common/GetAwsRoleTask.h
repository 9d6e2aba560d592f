#pragma once

#include "chipsdk/task/SettingsTask.h"

namespace chipsdk {

// Asks the device for its AWS role and, with mIsUpdateRecipient set, makes the recipient byte with which the
// dongle reaches it follow the role: 0x81 for role 0x20, 0x80 otherwise (the byte is set back to 0x80 before the
// query goes out). The record is code 9005 with the role as agent value.
//
// Threads: as MarloBaseTask.
class GetAwsRoleTask final : public SettingsTask {
public:
    static constexpr uint32_t kCode = 9005;

    explicit GetAwsRoleTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    bool mIsUpdateRecipient = false;
};

} // namespace chipsdk
