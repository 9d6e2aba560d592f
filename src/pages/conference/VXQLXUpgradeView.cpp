/*
 * Turns a firmware description into a set of image files and starts the flasher with it.
 * downloadWithModel() picks the image list by device type, then either looks for local files in
 * development mode or fetches the images in turn. Both ways fill one firmware::QlxImages through
 * place() and end in flash(). The order of the list matters, since fetched paths are matched to
 * images by position.
 */
#include "pages/conference/VXQLXUpgradeView.h"

#include "devices/conference/ConferenceQlxFlasher.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/log/VXLogger.h"

#include <QFileInfo>

#include <algorithm>

namespace {

using Image = VXQLXUpgradeView::Image;

// The reference points into `model`, so it is good only while the model lives. The return after
// the switch is reached just by a value outside the enumeration.
const QString& urlOf(const VXUpgradeModel& model, Image image)
{
    switch (image) {
        case Image::Kernel:
            return model.kernel_url;
        case Image::Vendor:
            return model.vendor_url;
        case Image::Dtb:
            return model.DTB_url;
        case Image::Mcu:
            return model.mcu_url;
    }
    return model.kernel_url;
}

const QString& md5Of(const VXUpgradeModel& model, Image image)
{
    switch (image) {
        case Image::Kernel:
            return model.kernel_md5;
        case Image::Vendor:
            return model.vendor_md5;
        case Image::Dtb:
            return model.DTB_md5;
        case Image::Mcu:
            return model.mcu_md5;
    }
    return model.kernel_md5;
}

// Sets the path and digest of one image and leaves the rest of `images` untouched, so images that
// are not on a type's list keep their initial fields.
void place(firmware::QlxImages& images, Image image, const QString& path, const QString& md5)
{
    switch (image) {
        case Image::Kernel:
            images.kernelPath = path;
            images.kernelMd5 = md5;
            break;
        case Image::Vendor:
            images.vendorPath = path;
            images.vendorMd5 = md5;
            break;
        case Image::Dtb:
            images.dtbPath = path;
            images.dtbMd5 = md5;
            break;
        case Image::Mcu:
            images.mcuPath = path;
            images.mcuMd5 = md5;
            break;
    }
}

} // namespace

std::vector<Image> VXQLXUpgradeView::imagesOf(std::uint64_t deviceType)
{
    switch (deviceType) {
        case 14:
            return {Image::Kernel};
        case 25:
            return {Image::Kernel, Image::Vendor};
        case 33:
            return {Image::Kernel, Image::Vendor, Image::Dtb};
        case 34:
            return {Image::Kernel, Image::Vendor, Image::Mcu};
        default:
            return {};
    }
}

void VXQLXUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    // Without a device the type is 0, which has no image list, so the call ends in the
    // unsupported-type error below.
    const std::uint64_t type = device() ? device()->deviceType() : 0;
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware description"));
        return;
    }
    const std::vector<Image> list = imagesOf(type);
    if (list.empty()) {
        errorUpgrade(QStringLiteral("device type %1 is not upgraded by this window").arg(type));
        return;
    }

    if (downloadOptions().developmentMode) {
        const auto present = [&](Image image) { return QFileInfo(urlOf(*model, image)).isFile(); };
        std::vector<Image> chosen;
        if (type == 25 && present(Image::Kernel) && present(Image::Vendor)) {
            chosen = {Image::Kernel, Image::Vendor};
        } else if (const Image third = type == 33 ? Image::Dtb : Image::Mcu;
                   present(Image::Kernel) && present(Image::Vendor) && present(third)) {
            chosen = {Image::Kernel, Image::Vendor, third};
        } else if (type == 14 && present(Image::Kernel)) {
            chosen = {Image::Kernel};
        }
        // No branch found its full set of files, so no run begins with part of a set.
        if (chosen.empty()) {
            errorUpgradeAfter(VXFirmwareDownload::kDevelopmentFailureDelayMs,
                              QStringLiteral("no local firmware images in development mode"));
            return;
        }
        firmware::QlxImages images;
        for (Image image : chosen) {
            place(images, image, urlOf(*model, image), md5Of(*model, image));
        }
        flash(type, images);
        return;
    }

    // Same order as `list`: the completion handler pairs paths[index] with list[index].
    std::vector<VXFirmwareFile> files;
    for (Image image : list) {
        files.push_back({urlOf(*model, image), md5Of(*model, image)});
    }
    downloadFirmwareInTurn(
        files,
        [this](std::size_t handedOn, int percent) {
            // With two images handed on and a share of 50 the bar stands at (2 - 1) x 10 + 5 = 15.
            // The cast comes before the subtraction because an unsigned 0 - 1 would wrap to a huge
            // number.
            const int before = std::max(static_cast<int>(handedOn) - 1, 0);
            setProgress(std::min(99, before * 10 + percent / 10));
        },
        [this, type, list, model](const std::vector<QString>& paths) {
            // The model and the list are captured by value, so both still exist when the downloads
            // end after this function has returned.
            firmware::QlxImages images;
            for (std::size_t index = 0; index < list.size() && index < paths.size(); ++index) {
                place(images, list[index], paths[index], md5Of(*model, list[index]).toLower());
            }
            flash(type, images);
        });
}

void VXQLXUpgradeView::flash(std::uint64_t deviceType, const firmware::QlxImages& images)
{
    // Set before the run starts, so the climb is in place by the time the camera restarts.
    const firmware::QlxRestartClimb climb = firmware::qlxRestartClimb(deviceType);
    setRestartClimb(climb.from, climb.pointsPerSecond);
    startUpgrade(firmware::qlxFlasher(deviceType, images));
}
