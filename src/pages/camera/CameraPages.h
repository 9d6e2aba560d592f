#pragma once

class VXDevicePageRegistry;
class VXUpgradeViewRegistry;

namespace camera {

// Registers the camera pages and the upgrade view that rows of both camera families use: the
// webcam records and the conference records of the newer webcams.
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views);

} // namespace camera
