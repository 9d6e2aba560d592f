#pragma once

struct PageServices;

namespace controlbutton {

// Registers the control button page and upgrade view.
void registerPages(const PageServices& services);

} // namespace controlbutton
