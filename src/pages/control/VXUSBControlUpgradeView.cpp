/*
 * Adapts the shared upgrade window to the control button: setDevice() fills in the device's texts,
 * and downloadWithModel() fetches the manifest's kernel file and passes its path to a report-8
 * flasher.
 */
#include "pages/control/VXUSBControlUpgradeView.h"

#include "devices/control/ControlButtonFlasher.h"
#include "devices/update/Report8Flasher.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/upgrade/Report8RunEnd.h"
#include "pages/upgrade/UpgradeTexts.h"

VXUSBControlUpgradeView::VXUSBControlUpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine)
    : VXUpgradeView(controller, std::move(engine))
{
}

void VXUSBControlUpgradeView::setDevice(const VXUSBDevicePtr& device)
{
    VXUpgradeView::setDevice(device);
    if (device) {
        pages::showDeviceTexts(*this, *device);
    }
}

void VXUSBControlUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware to upgrade with"));
        return;
    }
    VXFirmwareDownload::Options options = downloadOptions();
    // The options are read, changed in this one field and written back, so the others keep their
    // values; this must precede the download.
    options.developmentMode = false;
    setDownloadOptions(options);
    // One address and checksum pair is requested, and the callback relies on receiving at least
    // one path.
    downloadFirmware({{model->kernel_url, model->kernel_md5}}, [this](const std::vector<QString>& paths) {
        startUpgrade(firmware::report8Flasher(firmware::controlButtonFamily(), paths.front()),
                     pages::report8RunEnded(*this));
    });
}
