#include "chipsdk/task/device_info/GetRemoteProductCategoryTask.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/command/custom/RcpReadNV.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/ILocalDevice.h"

namespace chipsdk {

namespace {

constexpr uint16_t kCategoryNvKey = 0x1002;
constexpr uint16_t kNvdmVersionNvKey = 0x1001;
constexpr const char* kCategoryTag = "GetProductCategory";
constexpr const char* kNvdmTag = "GetNvdmVersion";
constexpr unsigned char kLeAudioConnectionMode = 1;
// The dongle's number for the headset behind it.
constexpr uint16_t kDongleHeadset = 0x80;

struct RemoteCategory {
    const char* text;
    int chipFamily;
    int productCategory;
    bool nvdm; // the family has a newer number for NVDM versions above 1
};

const RemoteCategory kRemoteCategories[] = {
    {"AB1585_Headset", 111, 6, false},
    {"AB1588_Headset", 111, 6, false},
    {"AB1585_Earbuds", 111, 7, false},
    {"AB1588_Earbuds", 111, 7, false},
    {"BX1565", 1, 1, true},
    {"AB1568", 2, 1, true},
    {"AB1568_dual_chip", 22, 4, true},
    {"BX1565_dual_chip", 21, 5, true},
    {"BX1565_Headset", 1, 1, true},
    {"BX1565_Earbuds", 1, 13, true},
    {"AB1568_Headset", 2, 1, true},
    {"AB1568_Earbuds", 2, 14, true},
    {"AB1585_dual_chip_BT", 112, 11, false},
    {"AB1585_dual_chip_ULL2_USB", 112, 12, false},
};

int newerFamily(int chipFamily)
{
    switch (chipFamily) {
        case 1:
        case 2:
            return 101;
        case 21:
            return 102;
        case 22:
            return 103;
        default:
            return chipFamily;
    }
}

} // namespace

GetRemoteProductCategoryTask::GetRemoteProductCategoryTask(int handle)
    : SettingsTask(handle, TaskEnum::GET_PRODUCT_CATEGORY, "GetRemoteProductCategoryTask", kHighPriority, 5002)
{
}

void GetRemoteProductCategoryTask::genTaskCmdList()
{
    auto category = std::make_shared<RcpReadNV>(mHandle);
    category->mNvKeyId = kCategoryNvKey;
    addPacket(category, kCategoryTag, deviceRecipient());
    auto nvdm = std::make_shared<RcpReadNV>(mHandle);
    nvdm->mNvKeyId = kNvdmVersionNvKey;
    addPacket(nvdm, kNvdmTag, deviceRecipient());
}

std::string GetRemoteProductCategoryTask::convertToProductCategory(const std::string& hexText)
{
    const std::string digits = hexText.rfind("0x", 0) == 0 ? hexText.substr(2) : hexText;
    std::string text;
    for (std::size_t at = 0; at + 1 < digits.size(); at += 2)
        text.push_back(static_cast<char>(std::stoi(digits.substr(at, 2), nullptr, 16)));
    return text;
}

std::pair<int, int> GetRemoteProductCategoryTask::numbersOf(const std::string& text, int nvdmVersion)
{
    for (const RemoteCategory& each : kRemoteCategories) {
        if (text != each.text) continue;
        const int family = each.nvdm && nvdmVersion > 1 ? newerFamily(each.chipFamily) : each.chipFamily;
        return {family, each.productCategory};
    }
    return {-1, 16};
}

std::shared_ptr<BaseMessage> GetRemoteProductCategoryTask::getResults()
{
    const auto category = answerBytes(kCategoryTag);
    const auto nvdm = answerBytes(kNvdmTag);
    if (!category || !nvdm || nvdm->empty()) return failure("no product category or NVDM version");
    const std::string text = convertToProductCategory(ByteUtility::BytesToHexString(*category));
    const auto [chipFamily, productCategory] = numbersOf(text, (*nvdm)[0]);

    const auto own = device();
    std::shared_ptr<ISettingsDevice> target;
    if (own && own->GetConnectionMode() == kLeAudioConnectionMode) {
        target = settingsDevice();
    } else {
        const auto registry = DeviceRegistry::current();
        const auto local = registry->GetLocalHandlerByHandle(static_cast<unsigned short>(mHandle));
        if (!local) return failure("no local device to register the remote device with");
        LEAStatusResult headset;
        headset.remote_handle_id = kDongleHeadset;
        local->UpdateRemoteDeviceStatus(headset);
        target = std::dynamic_pointer_cast<ISettingsDevice>(
            registry->GetRemoteDevice(static_cast<unsigned short>(mHandle), kDongleHeadset));
    }
    if (target) {
        target->SetChipFamily(chipFamily);
        target->SetProductCategory(productCategory);
    }
    return record(3.0);
}

} // namespace chipsdk
