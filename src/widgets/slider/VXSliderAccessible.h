#pragma once

// The screen reader's view of the slider: named by its row's title, its value the one the page shows
// beside it (VXSlider::shownValue), set as the user would set it.
// Threads: main thread only.
namespace VXSliderAccessible {

// Installs the slider's interface once; every slider calls it when made.
void install();

} // namespace VXSliderAccessible
