#pragma once

struct PageServices;

namespace conference {

// Registers the KJ1 family's pages (KJ1, KJ1 Pro, QLX, W3202K, TOF) and upgrade views.
void registerPages(const PageServices& services);

} // namespace conference
