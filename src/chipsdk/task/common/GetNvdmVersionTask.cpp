#include "chipsdk/task/common/GetNvdmVersionTask.h"

#include "chipsdk/command/custom/RcpReadNV.h"

namespace chipsdk {

namespace {

const char* const kTag = "GetNvdmVersion";
constexpr std::uint16_t kNvdmVersionKey = 0x1001;

// The chip family that firmware with a newer NVDM version stands for; other families stay.
int newerFamilyOf(int family)
{
    if (family == 1 || family == 2) return 101;
    if (family == 21) return 102;
    if (family == 22) return 103;
    return family;
}

} // namespace

GetNvdmVersionTask::GetNvdmVersionTask(int handle)
    : SettingsTask(handle, TaskEnum::GET_NVDM_VERSION, "GetNvdmVersionTask", kHighPriority, kCode)
{
}

GetNvdmVersionTask::~GetNvdmVersionTask() = default;

void GetNvdmVersionTask::registerHandleQueryActionCallback(std::function<void()> callback)
{
    mQueryActionCallback = std::move(callback);
}

void GetNvdmVersionTask::genTaskCmdList()
{
    auto read = std::make_shared<RcpReadNV>(mHandle);
    read->mNvKeyId = kNvdmVersionKey;
    addPacket(read, kTag, RECIPIENT_LOCAL);
}

std::shared_ptr<BaseMessage> GetNvdmVersionTask::getResults()
{
    const auto bytes = answerBytes(kTag);
    const auto known = device();
    if (bytes && !bytes->empty() && (*bytes)[0] > 1 && known) {
        if (const auto writable = settingsDevice()) writable->SetChipFamily(newerFamilyOf(known->GetChipFamily()));
    }
    auto result = record(known ? known->GetProductCategory() : 16);
    if (mQueryActionCallback) mQueryActionCallback();
    return result;
}

} // namespace chipsdk
