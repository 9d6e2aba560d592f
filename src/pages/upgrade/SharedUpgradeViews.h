#pragma once

class VXDevicePageRegistry;
class VXUpgradeViewRegistry;

namespace upgrade {

// Registers the upgrade views that rows of several audio families share (the BX1565 window of the
// speakerphones, the ES18 headset and the X35 adapters).
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views);

} // namespace upgrade
