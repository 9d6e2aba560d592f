#pragma once

#include <memory>

class QWidget;
class VXPopover;

// Popovers in the application's style around a controller: white, no border, no animation,
// arrow 6 high and 8 wide.
class VXPopoverFactory {
public:
    // Shown to the right of its anchor (position 2).
    static std::unique_ptr<VXPopover> popoverWithVXStyle(QWidget* contentViewController);
    // Shown to the left of its anchor (position 0).
    static std::unique_ptr<VXPopover> popoverWithVXStylePosInLeft(QWidget* contentViewController);
};
