#include "pages/upgrade/VXbx1565Upgrade.h"

#include "devices/speakerphone/SpeakerphoneBlockFlasher.h"
#include "firmware/bridge/MarloHidCoreHelper.h"
#include "firmware/manifest/VXUpgradeModel.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint64_t kSelkaPlus = 77;

bool isChipOnly(std::uint64_t type)
{
    return type == 89 || type == 95 || type == 96 || type == 97;
}

} // namespace

void VXbx1565Upgrade::setChipBridge(ChipStart start, std::function<void()> stop)
{
    chipStart_ = std::move(start);
    chipStop_ = std::move(stop);
}

void VXbx1565Upgrade::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    const std::uint64_t type = device() ? device()->deviceType() : 0;
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware description"));
        return;
    }
    std::vector<VXFirmwareFile> files;
    if (type == kSelkaPlus) {
        files = {{model->kernel_url, model->kernel_md5},
                 {model->bt_url, model->bt_md5},
                 {model->kernelAdd_url, model->kernelAdd_md5}};
    } else if (type == 89) {
        files = {{model->kernel_url, model->kernel_md5}};
    } else if (isChipOnly(type)) {
        files = {{model->bt_url, model->bt_md5}};
    } else {
        errorUpgrade(QStringLiteral("device type %1 is not upgraded by this window").arg(type));
        return;
    }
    downloadFirmware(files, [this, type](const std::vector<QString>& paths) { flash(type, paths); });
}

void VXbx1565Upgrade::flash(std::uint64_t deviceType, const std::vector<QString>& paths)
{
    firmware::BluetoothChipPhase chip;
    chip.start = chipStart_;
    chip.stop = chipStop_;
    if (!chip.start) {
        chip.start = [](std::uint16_t productId, std::uint16_t vendorId, const QString& path, const QString& serial) {
            MarloHidCoreHelper::manager().startUpgrade(productId, vendorId, path, serial);
        };
        chip.stop = [] { MarloHidCoreHelper::manager().stopUpgrade(); };
    }
    firmware::Flasher flasher;
    if (deviceType == kSelkaPlus) {
        // kernel is the CP image, bt the chip's, kernelAdd the AP image.
        flasher = firmware::speakerphoneBlockFlasher(deviceType, paths.at(2), paths.at(0));
        chip.imagePath = paths.at(1);
        // After the AP and CP images' 60 percent.
        chip.share = 40;
        chip.successOnReturn = true;
    } else {
        flasher.name = QStringLiteral("Bluetooth chip");
        chip.imagePath = paths.at(0);
    }
    std::vector<firmware::Step> steps = firmware::bluetoothChipSteps(chip);
    // The chip part goes before the USB part's own clean-up steps.
    auto firstCleanup = std::find_if(flasher.steps.begin(), flasher.steps.end(),
                                     [](const firmware::Step& step) { return step.phase == firmware::Phase::Cleanup; });
    flasher.steps.insert(firstCleanup, steps.begin(), steps.end());
    startUpgrade(std::move(flasher));
}
