#pragma once

class VXDevicePageRegistry;
class VXUpgradeViewRegistry;

namespace webcam {

// Registers the webcam pages (Quasra, Borealis, W310, W350, the UVC webcams) and the camera upgrade views.
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views);

} // namespace webcam
