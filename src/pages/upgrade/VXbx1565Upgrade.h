#pragma once

#include "devices/update/BluetoothChipPhase.h"
#include "pages/upgrade/VXUpgradeView.h"

#include <cstdint>
#include <functional>
#include <memory>

// The upgrade window of the devices with a BX1565 Bluetooth audio chip: the Selka Plus
// speakerphone (type 77), the ES18 headset (89) and the X35 audio adapters (95, 96, 97).
//
//   77      kernel (the CP image), bt (the chip image), kernelAdd (the AP image): the USB part
//           (firmware::speakerphoneBlockFlasher, 0 to 60 %), then the chip part (60 + p x 0.4),
//           which also ends well when the same speakerphone comes back after its restart
//   89      kernel: the chip part only (p)
//   95-97   bt: the chip part only (p)
// The chip part goes through the chip SDK's bridge (the application's MarloHidCoreHelper unless
// a test sets another), on the unit being flashed. The files are fetched at once into Downloads;
// development mode takes the URLs as local files (all of them for 77), else fails after 1 s.
class VXbx1565Upgrade : public VXUpgradeView {
    Q_OBJECT
public:
    using VXUpgradeView::VXUpgradeView;

    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;

    // The bridge the chip part runs on.
    using ChipStart = decltype(firmware::BluetoothChipPhase::start);
    void setChipBridge(ChipStart start, std::function<void()> stop);

private:
    void flash(std::uint64_t deviceType, const std::vector<QString>& paths);

    ChipStart chipStart_;
    std::function<void()> chipStop_;
};
