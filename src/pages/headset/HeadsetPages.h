#pragma once

class VXDevicePageRegistry;
class VXUpgradeViewRegistry;

namespace headset {

// Registers the headset pages (ES18, ES25) and upgrade views.
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views);

} // namespace headset
