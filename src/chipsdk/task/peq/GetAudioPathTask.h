#pragma once

#include "chipsdk/task/peq/PeqTask.h"

namespace chipsdk {

// The first task of the equaliser read chain: resets the handle's equaliser store and reads the audio-path list,
// from which it picks the NV key of the PEQ subset list for the next task: the first entry of the wanted type
// (1 for a directly attached device, 0 through a dongle). An empty, all-zero or unusable list gives the default
// audio group key (mAudioGroupBaseNvKey, as a one-entry list). Its result is empty: nothing is reported.
class GetAudioPathTask final : public PeqTask {
public:
    static constexpr uint16_t kOlderAudioGroupNvKey = 0xF234;
    static constexpr uint16_t kNewerAudioGroupNvKey = 0xE402;

    explicit GetAudioPathTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    uint16_t mAudioGroupBaseNvKey;
};

} // namespace chipsdk
