#pragma once

// The screen reader's view of the kit's buttons: a push button named by its title or its row's, a
// switch as a check box with its state, a tab as a page tab, a backdrop as a pane (VXAccessible).
// Threads: main thread only.
namespace VXButtonAccessible {

// Installs the buttons' interface once; every button calls it when made.
void install();

} // namespace VXButtonAccessible
