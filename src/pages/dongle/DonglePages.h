#pragma once

struct PageServices;

namespace dongle {

// Registers the audio adapter pages and upgrade views.
void registerPages(const PageServices& services);

} // namespace dongle
