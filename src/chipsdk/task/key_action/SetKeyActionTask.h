#pragma once

#include "chipsdk/task/SettingsTask.h"

namespace chipsdk {

// Writes the gesture list waiting in the handle's KeyActionData to the device (its own table and the peer table
// it keeps for the partner, then a reload of the key-action NV key) and, when the partner exists, the same three
// relayed to the partner. Each packet builds its records from the pending list for the earbud it addresses. Once
// every packet is answered the pending list becomes the current one. Record: code 4002.
class SetKeyActionTask final : public SettingsTask {
public:
    explicit SetKeyActionTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;
};

} // namespace chipsdk
