#pragma once

struct PageServices;

namespace upgrade {

// Registers the upgrade views that rows of several audio families share (the BX1565 window of the
// speakerphones, the ES18 headset and the X35 adapters).
void registerPages(const PageServices& services);

} // namespace upgrade
