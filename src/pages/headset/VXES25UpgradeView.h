#pragma once

#include "firmware/download/VXFirmwareDownload.h"
#include "pages/upgrade/VXUpgradeView.h"

#include <QString>

#include <cstddef>
#include <vector>

// The upgrade window of the ES25 headsets: three images (root, Bluetooth, kernel) through the
// headset's three-image exchange (firmware::headsetTwoFileFlasher).
//
// The files come one after the other, kernel, Bluetooth, root, each 1.0 s after the one before
// (also when it is already in the Downloads folder), and each is filed by the chip name in its
// file name: "BES2300_BOOT" the root image, else "BES2300_V" the Bluetooth image, else "ATS2853"
// the kernel image. The run starts only once all three are filed: a file with none of the names,
// or a second file for one of them, ends the upgrade at once (the headset would otherwise wait
// for an image that never comes). In development mode the model's URL texts are the three paths.
//
// The bar moves a third per image (0-33, 33-66, 66-99) and stays at 99 until the alert.
//
// Threads: as VXUpgradeView; the waits between the files and the filing run on the main thread.
class VXES25UpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    static constexpr int kUpgradeMinutes = 6;
    static constexpr std::int64_t kFileDelayMs = 1000;
    static inline constexpr char kRootMarker[] = "BES2300_BOOT";
    static inline constexpr char kBluetoothMarker[] = "BES2300_V";
    static inline constexpr char kKernelMarker[] = "ATS2853";

    using VXUpgradeView::VXUpgradeView;
    ~VXES25UpgradeView() override;

    void setDevice(const VXUSBDevicePtr& device) override;
    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;

private:
    void fetchAfterDelay(std::size_t index);
    // Files the ready file at `path` by its name; false (the upgrade ended) when it cannot be.
    bool file(const QString& path);
    void flash();

    std::vector<VXFirmwareFile> files_; // main thread after downloadWithModel()
    QString rootPath_;
    QString bluetoothPath_;
    QString kernelPath_;
    std::uint64_t delayTimer_ = 0;
};
