#pragma once

#include "chipsdk/records/fota/StoragePageData.h"
#include "chipsdk/task/fota/PageProgramTask.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chipsdk {

// Writes a raw image into a custom flash partition: every 4 KB partition the image covers is erased, then every
// page that is not all 0xFF is programmed (the handle's pages-per-command a command). Nothing is compared and
// nothing resumes. Default record, not reported.
//
// Threads: as MarloBaseTask; the fields are set before the task is queued.
class CustomProgramTask final : public PageProgramTask {
public:
    explicit CustomProgramTask(int handle);

    void genTaskCmdList() override;

    FotaData::PartitionList mPartitionList;
    MarloCmdRecipient mRecipient = RECIPIENT_LOCAL;
    std::string mBinFilePath;
    std::uint32_t mPartitionAddress = 0;
    std::uint8_t mStorageType = 0xFF;
};

} // namespace chipsdk
