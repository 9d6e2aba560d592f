#include "chipsdk/task/device_info/GetProductCategoryTask.h"

#include "chipsdk/command/custom/RcpReadNV.h"
#include "chipsdk/records/fota/FotaDataMap.h"

#include <iterator>

namespace chipsdk {

namespace {

constexpr uint16_t kCategoryNvKey = 0x1002;
constexpr const char* kTagBase = "GetProductCategory";
constexpr uint32_t kCode = 9001;
constexpr FotaMode kAdaptive = FotaMode::Adaptive;
constexpr FotaMode kActive = FotaMode::Active;

const GetProductCategoryTask::Category kCategories[] = {
    {"AB1585_Headset", 111, 6, kAdaptive, std::nullopt, true},
    {"AB1588_Headset", 111, 6, kAdaptive, std::nullopt, true},
    {"AB1585_Earbuds", 111, 7, kAdaptive, std::nullopt, true},
    {"AB1588_Earbuds", 111, 7, kAdaptive, std::nullopt, true},
    {"AB1585_LEA_DONGLE", 111, 8, kAdaptive, 1, true},
    {"AB1588_LEA_DONGLE", 111, 8, kAdaptive, 1, true},
    {"AB1585_ULL2_DONGLE", 111, 9, kActive, 2, true},
    {"BX1565", 1, std::nullopt, std::nullopt, std::nullopt, false}, // the rest by the connected device type
    {"BX1565_ULL2_DONGLE", 1, 10, kActive, 2, false},
    {"AB1568_ULL2_DONGLE", 2, 15, kActive, 2, false},
    {"AB1568", 2, 1, kAdaptive, std::nullopt, false},
    {"BX1565_LEA_DONGLE", 1, 2, kAdaptive, 1, false},
    {"BX1565_DUAL_DONGLE", 1, 3, kActive, std::nullopt, false},
    {"AB1568_dual_chip", 22, 4, kAdaptive, std::nullopt, false},
    {"BX1565_dual_chip", 21, 5, kAdaptive, std::nullopt, false},
    {"BX1565_Headset", 1, 1, kAdaptive, std::nullopt, false},
    {"BX1565_Earbuds", 1, 13, kAdaptive, std::nullopt, false},
    {"AB1568_Headset", 2, 1, kAdaptive, std::nullopt, false},
    {"AB1568_Earbuds", 2, 14, kAdaptive, std::nullopt, false},
    {"BX1565_ULL1_DONGLE", 1, 0, kActive, std::nullopt, false},
    {"AB1585_dual_chip_BT", 112, 11, kAdaptive, std::nullopt, false},
    {"AB1585_dual_chip_ULL2_USB", 112, 12, kAdaptive, std::nullopt, false},
};
const GetProductCategoryTask::Category kUnknown = {"", std::nullopt, 16, kActive, 0, true};

} // namespace

GetProductCategoryTask::GetProductCategoryTask(int handle)
    : SettingsTask(handle, TaskEnum::GET_PRODUCT_CATEGORY, "GetProductCategoryTask", kHighPriority, kCode)
{
}

GetProductCategoryTask::~GetProductCategoryTask()
{
    mQueryAction = nullptr;
}

GetProductCategoryTask::Category GetProductCategoryTask::categoryOf(const std::string& text, int connectedDeviceType)
{
    for (const Category& each : kCategories) {
        if (text != each.text) continue;
        Category found = each;
        if (text == "BX1565") {
            // The plain chip name: a directly attached headset, or the dongle of a device behind it.
            if (connectedDeviceType == 0) {
                found.productCategory = 1;
                found.fotaMode = kAdaptive;
            } else if (connectedDeviceType == 2) {
                found.productCategory = 0;
                found.fotaMode = kActive;
            }
        }
        return found;
    }
    return kUnknown;
}

void GetProductCategoryTask::genTaskCmdList()
{
    auto read = std::make_shared<RcpReadNV>(mHandle);
    read->mNvKeyId = kCategoryNvKey;
    read->mFailResultCode = kCode;
    // The category is the attached device's own, whatever stands behind it.
    addPacket(read, kTagBase, RECIPIENT_LOCAL);
}

std::shared_ptr<BaseMessage> GetProductCategoryTask::getResults()
{
    const auto value = answerBytes(kTagBase);
    if (!value) return failure("no product category");
    // Byte for byte, nothing trimmed: a trailing zero byte or space matches no entry.
    const std::string text(value->begin(), value->end());
    const auto found = device();
    const Category category = categoryOf(text, found ? found->GetConnectedDeviceType() : 0);
    log("product category " + text);

    if (const auto writable = settingsDevice()) {
        if (category.chipFamily) writable->SetChipFamily(*category.chipFamily);
        if (category.productCategory) writable->SetProductCategory(*category.productCategory);
        if (category.dongleLinkType) writable->SetDongleLinkType(*category.dongleLinkType);
    }
    if (category.fotaMode) {
        if (const auto data = FotaDataMap::getInstance()->GetFotaData(static_cast<short>(mHandle)))
            data->mFotaMode = *category.fotaMode;
    }
    if (!category.reported) {
        // The NVDM version query that follows finishes the numbers and reports them.
        mIsNeedReport = false;
        return MarloBaseTask::getResults();
    }
    mSkipType = SkipType::GET_NVDM_VERSION;
    const auto updated = device();
    auto message = record(updated ? updated->GetProductCategory() : *category.productCategory);
    if (mQueryAction) mQueryAction();
    return message;
}

} // namespace chipsdk
