#pragma once

class VXDevicePageRegistry;
class VXUpgradeViewRegistry;

namespace controlbutton {

// Registers the control button page and upgrade view.
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views);

} // namespace controlbutton
