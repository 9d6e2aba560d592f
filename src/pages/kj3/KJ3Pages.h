#pragma once

struct PageServices;

namespace kj3 {

// Registers the KJ3 page and upgrade view.
void registerPages(const PageServices& services);

} // namespace kj3
