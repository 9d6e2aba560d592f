#pragma once

// The screen reader's view of the pop-up button: a combo box named by its row's title, whose
// children are its entries (list items, the chosen one selected) and whose action opens the menu.
// Threads: main thread only.
namespace VXPopUpAccessible {

// Installs the pop-up's interfaces once; every pop-up button calls it when made.
void install();

} // namespace VXPopUpAccessible
