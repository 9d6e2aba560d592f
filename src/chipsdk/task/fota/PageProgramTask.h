#pragma once

#include "chipsdk/records/fota/StoragePageData.h"
#include "chipsdk/task/fota/FotaTask.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chipsdk {

// The programming stages' shape: the pages of a partition list that are not blank, each with its CRC-8
// (PartitionImage::pagesToProgram), grouped into page-program commands of the handle's pages-per-command, the last
// one shorter. Where the commands go (storage type, route) and how they are tagged is the stage's.
//
// Threads: as MarloBaseTask.
class PageProgramTask : public FotaTask {
public:
    // Where a stage's page-program commands go and how they are tagged: `tagText` + the first page's address
    // (as in the list keys) + the handle in parentheses + `tagEnd`.
    struct Target {
        std::string tagText = "STORAGE_PAGE_PROGRAM_";
        std::string tagEnd;
        std::uint8_t storageType = 0xFF;
        MarloCmdRecipient recipient = RECIPIENT_LOCAL;
    };

    // Appends one page-program command carrying `pages` to `target`; nothing for no pages.
    void genCmd(std::vector<StoragePageData>& pages, const Target& target);

protected:
    using FotaTask::FotaTask;

    // Appends the commands for the pages of `list`'s differing partitions.
    void programList(const FotaData::PartitionList& list, const Target& target);
};

} // namespace chipsdk
