#pragma once

class VXDevicePageRegistry;
class VXUpgradeViewRegistry;

namespace tonewell {

// Registers the Tonewell-edition speakerphone and dongle pages and upgrade views.
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views);

} // namespace tonewell
