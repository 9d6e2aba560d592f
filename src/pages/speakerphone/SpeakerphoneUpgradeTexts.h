#pragma once

class VXUpgradeView;
class VXUSBDevice;

namespace speakerphone {

// The texts the speakerphone upgrade windows set when they get their device (the shared upgrade
// texts of pages/common/UpgradeTexts.h): the title "<model> <VersionUpgrade>", the version
// "<SoftwareVersion> <the device's version>" (stored only) and the bottom tips with `minutes`.
void showUpgradeTexts(VXUpgradeView& view, const VXUSBDevice& device, int minutes);

} // namespace speakerphone
