#pragma once

struct PageServices;

namespace speakerphone {

// Registers the speakerphone pages (Q10, Q10 Plus, Q13, Q14, Q14 Max, Q15, Q17) and upgrade views.
void registerPages(const PageServices& services);

} // namespace speakerphone
