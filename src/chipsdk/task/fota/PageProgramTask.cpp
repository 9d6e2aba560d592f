#include "chipsdk/task/fota/PageProgramTask.h"

#include "chipsdk/command/fota/RcpStoragePageProgram.h"
#include "chipsdk/task/fota/PartitionImage.h"

#include <algorithm>

namespace chipsdk {

void PageProgramTask::programList(const FotaData::PartitionList& list, const Target& target)
{
    const auto data = fotaData();
    std::vector<StoragePageData> pages = PartitionImage::pagesToProgram(list);
    const std::size_t perCommand = PartitionImage::pagesPerCommand(data ? data->mPagesPerCommand.load() : 2);
    for (std::size_t first = 0; first < pages.size(); first += perCommand) {
        const auto begin = pages.begin() + static_cast<std::ptrdiff_t>(first);
        std::vector<StoragePageData> group(
            begin, begin + static_cast<std::ptrdiff_t>(std::min(perCommand, pages.size() - first)));
        genCmd(group, target);
    }
}

void PageProgramTask::genCmd(std::vector<StoragePageData>& pages, const Target& target)
{
    if (pages.empty()) return;
    auto program = newPacket<RcpStoragePageProgram>(
        target.tagText + PartitionImage::addressText(pages.front().mAddress), target.recipient, kFotaFrameFlags);
    program->mTag += target.tagEnd;
    program->mStorageType = target.storageType;
    program->mPageCount = static_cast<std::uint8_t>(pages.size());
    program->mPages = pages;
    append(program);
}

} // namespace chipsdk
