#pragma once

class VXDevicePageRegistry;
class VXUpgradeViewRegistry;

namespace dongle {

// Registers the audio adapter pages and upgrade views.
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views);

} // namespace dongle
