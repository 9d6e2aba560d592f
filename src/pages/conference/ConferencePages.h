#pragma once

class VXDevicePageRegistry;
class VXUpgradeViewRegistry;

namespace conference {

// Registers the KJ1 family's pages (KJ1, KJ1 Pro, QLX, W3202K, TOF) and upgrade views.
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views);

} // namespace conference
