#include "pages/common/PageFirmwareCheck.h"

#include "devices/core/VXUSBDevice.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/common/FirmwareCheckPolicy.h"
#include "pages/common/VXFirmwareCheck.h"

namespace pages {

VXFirmwareCheck* attachFirmwareCheck(VXDeviceDetailView& page, VXDeviceUpdateButton* button,
                                     std::unique_ptr<FirmwareCheckPolicy> policy)
{
    return attachFirmwareCheck(page, button, std::move(policy),
                               [](const VXUSBDevice& record) { return record.version(); });
}

VXFirmwareCheck* attachFirmwareCheck(VXDeviceDetailView& page, VXDeviceUpdateButton* button,
                                     std::unique_ptr<FirmwareCheckPolicy> policy, CheckedVersion version)
{
    auto* check = new VXFirmwareCheck(&page, button, std::move(policy));
    check->setSubjectSource([&page, version = std::move(version)] {
        FirmwareCheckPolicy::Subject subject;
        subject.type = page.deviceType();
        if (const VXUSBDevicePtr& record = page.device()) {
            subject.vendorId = record->vendor_id();
            subject.productId = record->product_id();
            subject.version = version(*record);
        }
        return subject;
    });
    check->setHandoff([&page](const std::shared_ptr<VXUpgradeModel>& model) { page.upgradeWithModel(model); });
    return check;
}

} // namespace pages
