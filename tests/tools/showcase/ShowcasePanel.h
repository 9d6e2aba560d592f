#pragma once

#include <QWidget>

#include <map>

class QPushButton;

namespace showcase {

class ShowcaseWorld;
struct SimulatedProduct;

// The side window: every simulated product with its plug state and one button that plugs or
// unplugs it, so arrivals, removals, the device strip and the "no device" page can be watched.
// It is as wide as its widest row (it scrolls only up and down) and stands beside the window it
// is placed next to.
//
// Threads: main thread.
class ShowcasePanel : public QWidget {
public:
    explicit ShowcasePanel(ShowcaseWorld& world, QWidget* parent = nullptr);

    // Moves the panel beside `window` (right of it, else left of it, on the window's screen) and
    // no taller than the window.
    void placeBeside(const QWidget& window);

private:
    void refresh(SimulatedProduct* product);

    ShowcaseWorld& world_;
    std::map<SimulatedProduct*, QPushButton*> buttons_;
};

} // namespace showcase
