/*
 * Downloads the model's kernel image and gives its path to the flasher, after a pause outside
 * development mode. This class passes startUpgrade no end handler of its own.
 */
#include "pages/webcam/VXPexonCameraUpgradeView.h"

#include "camera/chips/pexon/PexonFlasher.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "platform/core/Clock.h"

#include <QPointer>

void VXPexonCameraUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware model"));
        return;
    }
    const VXFirmwareFile file{model->kernel_url, model->kernel_md5};
    if (downloadOptions().developmentMode) {
        fetch(file);
        return;
    }
    // The timer holds its own copy of the file record, and a window closed during the pause
    // fetches nothing.
    QPointer<VXPexonCameraUpgradeView> self(this);
    platform::Clock::instance().schedule(kDownloadDelayMs, [self, file] {
        if (self) self->fetch(file);
    });
}

void VXPexonCameraUpgradeView::fetch(const VXFirmwareFile& file)
{
    downloadFirmware({file}, [this](const std::vector<QString>& paths) {
        startUpgrade(firmware::pexonFlasher(device(), paths.front()));
    });
}
