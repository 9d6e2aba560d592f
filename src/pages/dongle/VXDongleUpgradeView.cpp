#include "pages/dongle/VXDongleUpgradeView.h"

#include "devices/dongle/DongleFlasher.h"
#include "devices/dongle/VXNDongleDevice.h"
#include "devices/update/Report8Flasher.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/dongle/DongleModels.h"
#include "pages/upgrade/Report8RunEnd.h"
#include "pages/upgrade/UpgradeTexts.h"

void VXDongleUpgradeView::setDevice(const VXUSBDevicePtr& device)
{
    VXUpgradeView::setDevice(device);
    setShowsNotices(true);
    if (!device) {
        return;
    }
    pages::showDeviceTexts(*this, *device);
    const auto adapter = std::dynamic_pointer_cast<VXNDongleDevice>(device);
    const int minutes =
        adapter && adapter->displayUpgradeTime() > 0 ? adapter->displayUpgradeTime() : kPageUpgradeMinutes;
    setBottomTips(pages::upgradeTimeTips(minutes));
    if (const char* image = dongle::dongleModel(device->deviceType()).upgradeImage) {
        setImageNamed(QString::fromLatin1(image));
    }
}

void VXDongleUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware to upgrade with"));
        return;
    }
    downloadFirmware({{model->bt_url, model->bt_md5}}, [this](const std::vector<QString>& paths) {
        startUpgrade(firmware::report8Flasher(firmware::dongleFamily(), paths.front()),
                     pages::report8RunEnded(*this, kBeginFailureAlert));
    });
}
