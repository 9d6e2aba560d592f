#pragma once

struct PageServices;

namespace tonewell {

// Registers the Tonewell-edition speakerphone and dongle pages and upgrade views.
void registerPages(const PageServices& services);

} // namespace tonewell
