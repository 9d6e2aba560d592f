#include "chipsdk/task/fota/ProgramDiffFotaStorageTask.h"

#include "chipsdk/command/fota/RcpStoragePageProgram.h"
#include "chipsdk/task/fota/PartitionImage.h"

#include <algorithm>

namespace chipsdk {

ProgramDiffFotaStorageTask::ProgramDiffFotaStorageTask(int handle)
    : FotaTask(handle, TaskEnum::PROGRAM_DIFF_STORAGE_TASK, "ProgramDiffFotaStorageTask", 2)
{
}

void ProgramDiffFotaStorageTask::genTaskCmdList()
{
    const auto data = fotaData();
    if (!data) return;
    std::vector<StoragePageData> pages = PartitionImage::pagesToProgram(data->mAgentPartitionList);
    const std::size_t perCommand = PartitionImage::pagesPerCommand(data->mPagesPerCommand);
    for (std::size_t first = 0; first < pages.size(); first += perCommand) {
        std::vector<StoragePageData> group(
            pages.begin() + static_cast<std::ptrdiff_t>(first),
            pages.begin() + static_cast<std::ptrdiff_t>(std::min(pages.size(), first + perCommand)));
        genCmd(group);
    }
}

void ProgramDiffFotaStorageTask::genCmd(std::vector<StoragePageData>& pages)
{
    if (pages.empty()) return;
    const auto data = fotaData();
    auto program =
        newPacket<RcpStoragePageProgram>("STORAGE_PAGE_PROGRAM_" + PartitionImage::addressText(pages.front().mAddress),
                                         fotaRecipient(), kFotaFrameFlags);
    if (data) program->mStorageType = data->mAgentStorageType;
    program->mPageCount = static_cast<std::uint8_t>(pages.size());
    program->mPages = pages;
    append(program);
}

} // namespace chipsdk
