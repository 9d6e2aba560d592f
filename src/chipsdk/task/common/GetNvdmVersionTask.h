#pragma once

#include "chipsdk/task/SettingsTask.h"

#include <functional>

namespace chipsdk {

// Reads the NVDM version (NV key 0x1001). Firmware with a version above 1 uses the newer NV keys: the device's
// chip family moves above 100 (1 and 2 to 101, 21 to 102, 22 to 103). The record is code 9001 with the device's
// product category as agent value; the query-action callback runs last.
//
// Threads: as MarloBaseTask; the callback runs inside getResults under the control's lock.
class GetNvdmVersionTask final : public SettingsTask {
public:
    static constexpr uint32_t kCode = 9001;

    explicit GetNvdmVersionTask(int handle);
    ~GetNvdmVersionTask() override;

    void registerHandleQueryActionCallback(std::function<void()> callback);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

private:
    std::function<void()> mQueryActionCallback;
};

} // namespace chipsdk
