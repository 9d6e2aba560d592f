#pragma once

#include "chipsdk/task/fota/FotaTask.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace chipsdk {

// Checks a custom partition against its image: the device's SHA-256 of the range the image covers (its size
// rounded up to whole 4 KB partitions, the rest 0xFF) against the image's own. Equal: the integrity callback
// (the commit) runs and the record is a default one; different: code 20001, STATUS_FAIL, "Check Integrity fail".
// The digest is the task's own, so checks on several devices do not meet.
//
// Threads: as MarloBaseTask; the fields are set before the task is queued; the callback runs inside getResults.
class CheckMcuIntegrityTask final : public FotaTask {
public:
    static constexpr uint32_t kCodeIntegrityFail = 20001;

    explicit CheckMcuIntegrityTask(int handle);
    ~CheckMcuIntegrityTask() override;

    void registerCallback(std::function<void()> callback);

    void genTaskCmdList() override;
    std::shared_ptr<BaseMessage> getResults() override;

    MarloCmdRecipient mRecipient = RECIPIENT_LOCAL;
    std::uint8_t mStorageType = 0xFF;
    std::uint32_t mPartitionAddress = 0;
    std::string mBinFilePath;
    std::array<std::uint8_t, 32> mSHA256{};

private:
    std::function<void()> mIntegrityCallback;
};

} // namespace chipsdk
