#pragma once

#include "chipsdk/peq/PeqUiDataStru.h"
#include "chipsdk/peq/PeqUiExtDataStru.h"
#include "chipsdk/task/peq/PeqTask.h"

#include <vector>

namespace chipsdk {

// Stores a user equaliser (category id 101 to 104) in the device's NV memory: its UI data, its extended UI data
// and its coefficients, each after an NV reclaim of its size; then the PEQ subset list, extended by a set for the
// coefficients when it has none, and the host audio status naming them; last it selects the equaliser (mEqIndex)
// on the device. With mTargetMode 2 every group goes to the TWS partner first and then to the device (1 would
// write to the partner only); the selection goes to the device only. Afterwards the store holds the equaliser's
// setting (running) and record. Record: code 3005, agent value the category id.
class SavePeqDataTask final : public PeqTask {
public:
    static constexpr int kDeviceOnly = 0;
    static constexpr int kPartnerOnly = 1;
    static constexpr int kPartnerThenDevice = 2;

    explicit SavePeqDataTask(int handle);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    uint16_t mPeqCoefBaseNvKey;
    int32_t mCategoryId = 0;
    PeqUiDataStru mPeqUiData;
    PeqUiExtDataStru mPeqUiExtData;
    std::vector<uint8_t> mCoefPayload;
    int32_t mTargetMode = kDeviceOnly;
    int32_t mEqIndex = 0;

private:
    // The packets of one group, for the partner and then the device as the target mode asks.
    template <typename AddGroup>
    void addToTargets(AddGroup addGroup);
};

} // namespace chipsdk
