#pragma once

class VXDevicePageRegistry;
class VXUpgradeViewRegistry;

// Registers the pages and upgrade views of every device family the application is built with:
// the one list, called by main() and by the showcase. A new family adds one line in
// DevicePages.cpp.
void registerDevicePages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views);
