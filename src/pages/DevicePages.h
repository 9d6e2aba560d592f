#pragma once

struct PageServices;

// Registers the pages and upgrade views of every device family the application is built with into
// `services.pages` and `services.views`, handing each family's registration the services its
// pages are made with: the one list, called by the composition root and by the showcase. A new
// family adds one line in DevicePages.cpp.
void registerDevicePages(const PageServices& services);
