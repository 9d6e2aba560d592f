#include "chipsdk/task/mcu/CheckMcuIntegrityTask.h"

#include "chipsdk/command/fota/GetStoragePartitionSHA256Result.h"
#include "chipsdk/command/fota/RcpGetStoragePartitionSHA256.h"
#include "chipsdk/crypto/Sha256.h"
#include "chipsdk/task/fota/PartitionImage.h"

#include <fstream>
#include <vector>

namespace chipsdk {

namespace {

const char* const kTag = "RcpGetStoragePartitionSHA256";

} // namespace

CheckMcuIntegrityTask::CheckMcuIntegrityTask(int handle)
    : FotaTask(handle, TaskEnum::CHECK_INTEGRITY_TASK, "CheckMcuIntegrityTask", 2)
{
}

CheckMcuIntegrityTask::~CheckMcuIntegrityTask() = default;

void CheckMcuIntegrityTask::registerCallback(std::function<void()> callback)
{
    mIntegrityCallback = std::move(callback);
}

void CheckMcuIntegrityTask::genTaskCmdList()
{
    std::ifstream file(mBinFilePath, std::ios::binary | std::ios::ate);
    const std::streamoff size = file.is_open() ? static_cast<std::streamoff>(file.tellg()) : 0;
    const std::size_t block = PartitionImage::kPartitionSize;
    const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 0;
    // The image as it lies in the partition: whole partitions, the rest erased.
    std::vector<std::uint8_t> image((bytes + block - 1) / block * block, 0xFF);
    if (bytes > 0) {
        file.seekg(0);
        file.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(bytes));
    }
    mSHA256 = Sha256::digest(image);

    auto query = newPacket<RcpGetStoragePartitionSHA256>(kTag, mRecipient);
    query->mRole = 0;
    query->mStorageType = mStorageType;
    query->mPartitionAddress = mPartitionAddress;
    query->mPartitionLength = static_cast<std::uint32_t>(image.size());
    append(query);
}

std::shared_ptr<BaseMessage> CheckMcuIntegrityTask::getResults()
{
    const auto digest = std::dynamic_pointer_cast<GetStoragePartitionSHA256Result>(answerOf(kTag));
    if (!digest || digest->mSha256 != mSHA256)
        return std::make_shared<BaseMessage>(kCodeIntegrityFail, STATUS_FAIL, "Check Integrity fail");
    runCallback(mIntegrityCallback);
    return std::make_shared<BaseMessage>();
}

} // namespace chipsdk
