#include "ShowcasePanel.h"

#include "ShowcaseWorld.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace showcase {

ShowcasePanel::ShowcasePanel(ShowcaseWorld& world, QWidget* parent) : QWidget(parent), world_(world)
{
    setWindowTitle(QStringLiteral("Simulated devices"));
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    int row = 0;
    for (const auto& simulated : world.simulated()) {
        SimulatedProduct* product = simulated.get();
        auto* label = new QLabel(QStringLiteral("%1  (type %2, %3)")
                                     .arg(product->product->name)
                                     .arg(product->product->type)
                                     .arg(simulatorName(product->product->simulator)));
        auto* button = new QPushButton;
        button->setMinimumWidth(90);
        connect(button, &QPushButton::clicked, this, [this, product] {
            if (product->device->isPlugged()) {
                world_.unplug(*product);
            } else {
                world_.plug(*product);
            }
        });
        grid->addWidget(label, row, 0);
        grid->addWidget(button, row, 1);
        buttons_[product] = button;
        refresh(product);
        ++row;
    }
    grid->setRowStretch(row, 1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    resize(420, 520);
    connect(&world, &ShowcaseWorld::pluggedChanged, this, [this](SimulatedProduct* product) { refresh(product); });
}

void ShowcasePanel::refresh(SimulatedProduct* product)
{
    const auto found = buttons_.find(product);
    if (found != buttons_.end()) {
        found->second->setText(product->device->isPlugged() ? QStringLiteral("Unplug") : QStringLiteral("Plug"));
    }
}

} // namespace showcase
