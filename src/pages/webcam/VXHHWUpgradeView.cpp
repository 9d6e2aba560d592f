/*
 * Runs the upgrade as a chain: downloadWithModel compares versions and fetches the image, upgrade
 * checks the device class and starts the flasher, and flashed picks the closing text. The
 * fixErrorUpgrade flag acts at both ends, as it is passed to the flasher and also selects the
 * success message.
 */
#include "pages/webcam/VXHHWUpgradeView.h"

#include "devices/webcam/HHWFlasher.h"
#include "devices/webcam/VXHHWDevice.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/files/FileTools.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "widgets/alert/VXAlert.h"

#include <cstdio>

namespace {

// "%@, %@" of two localised texts; the alert finds no key of that name and shows it as it is.
QString joined(const char* first, const char* second)
{
    return QStringLiteral("%1, %2").arg(VXLocalized(first), VXLocalized(second));
}

} // namespace

VXHHWUpgradeView::VXHHWUpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine)
    : VXUpgradeView(controller, std::move(engine))
{
    // The camera's images live in the application's cache folder, not in Downloads.
    VXFirmwareDownload::Options options = downloadOptions();
    // One field is changed in a copy that is then written back, so the other download options stay
    // as they were.
    options.folder = FileTools::projectCachePath();
    setDownloadOptions(options);
}

VXHHWUpgradeView::~VXHHWUpgradeView()
{
    VX_LOG_DEBUG("%s release", metaObject()->className());
}

void VXHHWUpgradeView::note(const QString& line)
{
    VX_LOG_INFO(line);
}

// Versions are compared for equality only: an offered 1.0.2 over a current 1.0.3 still goes on to
// the download.
void VXHHWUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware model"));
        return;
    }
    // Development mode takes the kernel URL as a local path and compares no versions.
    if (!downloadOptions().developmentMode && model->kernel_version == model->cur_kern_Ver) {
        note(QStringLiteral("%1 already runs %2")
                 .arg(device() ? device()->deviceTypeName() : QString(), model->cur_kern_Ver));
        endWithOwnAlert([] {
            VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("LatestVersion"), {VXLocalized("Iknow")}, {});
        });
        return;
    }
    downloadFirmware({{model->kernel_url, model->kernel_md5}},
                     [this](const std::vector<QString>& paths) { upgrade(paths.front()); });
}

void VXHHWUpgradeView::upgrade(const QString& path)
{
    // The cast gives null for a missing device as well as for one of another class, so a single
    // test covers both.
    const auto camera = std::dynamic_pointer_cast<VXHHWDevice>(device());
    if (!camera) {
        errorUpgrade(QStringLiteral("the device is not a W110 4K camera"));
        return;
    }
    startUpgrade(firmware::hhwUpgradeFlasher(camera, path, fixErrorUpgrade()),
                 [this](const firmware::UpdateResult& result) { flashed(result); });
}

void VXHHWUpgradeView::flashed(const firmware::UpdateResult& result)
{
    if (result.succeeded()) {
        // The text has to be in place before the window ends. A normal upgrade keeps the success
        // text it already had.
        if (fixErrorUpgrade()) setUpgradeSucceedMsg(joined(kSucceededKey, "PlugBackReactivate"));
        succeedUpgrade();
        return;
    }
    setUpgradeFailedMsg(joined(kFailedKey, "RePlugDeviceTrayAgain"));
    endWith(result);
}
