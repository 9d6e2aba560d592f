#pragma once

#include "chipsdk/records/anc/MarloAncSettings.h"
#include "chipsdk/task/SettingsTask.h"

namespace chipsdk {

// Changes the noise control: filter 0 switches it off; any other filter switches it on with the filter's device
// code and the requested ANC mode, then sets the filter's gain (hundredths of a dB). With mIsSaveToNv the device
// then stores the noise-control NV record (after reclaiming space for it), and the partner too when it exists.
// The handle's stored settings (AncDataMap) take the requested filter and its gain when the packets are built,
// before the device answers. Record: code 1003.
class SetAncSettingsTask final : public SettingsTask {
public:
    SetAncSettingsTask(int handle, const MarloAncSettings& settings, bool isSaveToNv);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override { return record(); }

    // Stores the requested filter with its gain in the handle's settings and returns the filter's device code.
    int queryMarloFilterAndSetSetting(int filter);

    bool mIsSaveToNv;
    MarloAncSettings mAncSettings;
    int32_t mMarloFilter = -1;
};

} // namespace chipsdk
