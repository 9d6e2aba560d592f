#pragma once

#include "chipsdk/task/SettingsTask.h"

namespace chipsdk {

// Reads the noise control of the device: the filter code with the noise-cancelling gain (status item 5), the
// pass-through gain (status item 7) and the noise-control NV record, and replaces the handle's stored settings
// (AncDataMap) with them: the filter as the SDK numbers it, the gain that belongs to it, both gains (whole dB, the
// fraction dropped) and the record as the device keeps it. The ANC mode is not read; it stays 0. Record: code 1003.
class GetAncSettingsTask final : public SettingsTask {
public:
    explicit GetAncSettingsTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    // The SDK's filter number of a device filter code; 0 for a code without one.
    static unsigned int queryCustomFilter(uint8_t filterCode);
};

} // namespace chipsdk
