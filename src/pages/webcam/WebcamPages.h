#pragma once

struct PageServices;

namespace webcam {

// Registers the webcam pages (Quasra, Borealis, W310, W350, the UVC webcams) and the camera upgrade views.
void registerPages(const PageServices& services);

} // namespace webcam
