#pragma once

#include <QWidget>

#include <map>

class QPushButton;

namespace showcase {

class ShowcaseWorld;
struct SimulatedProduct;

// The side window: every simulated product with its plug state and one button that plugs or
// unplugs it, so arrivals, removals, the device strip and the "no device" page can be watched.
class ShowcasePanel : public QWidget {
public:
    explicit ShowcasePanel(ShowcaseWorld& world, QWidget* parent = nullptr);

private:
    void refresh(SimulatedProduct* product);

    ShowcaseWorld& world_;
    std::map<SimulatedProduct*, QPushButton*> buttons_;
};

} // namespace showcase
