#pragma once

struct PageServices;

namespace headset {

// Registers the headset pages (ES18, ES25) and upgrade views.
void registerPages(const PageServices& services);

} // namespace headset
