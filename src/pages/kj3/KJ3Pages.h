#pragma once

class VXDevicePageRegistry;
class VXUpgradeViewRegistry;

namespace kj3 {

// Registers the KJ3 page and upgrade view.
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views);

} // namespace kj3
