/*
 * Builds one row for each simulated product and lets its button plug or unplug that product
 * through the world. Captions follow the world's pluggedChanged signal rather than the click, so a
 * change made elsewhere shows here too. Rows and click handlers hold plain pointers to the world's
 * products, so these must stay alive while the panel is in use.
 */
#include "ShowcasePanel.h"

#include "ShowcaseWorld.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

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
        label->setToolTip(simulatedText(*product->product));
        auto* button = new QPushButton;
        // Wide enough for either caption, so no text is cut when it changes.
        const QFontMetrics metrics(button->font());
        button->setMinimumWidth(std::max(metrics.horizontalAdvance(QStringLiteral("Unplug")),
                                         metrics.horizontalAdvance(QStringLiteral("Plug"))) +
                                4 * button->style()->pixelMetric(QStyle::PM_ButtonMargin));
        // The state is read at the click, not from the caption. The handler leaves the caption
        // alone; refresh() sets it when the world reports the change.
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
    // After the loop `row` is one past the last product, so this empty row takes the spare height
    // and the products stay together at the top.
    grid->setRowStretch(row, 1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    // As wide as the widest row with room for the vertical scroll bar; the rows decide the height.
    const QMargins margins = layout->contentsMargins();
    const int width = content->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + margins.left() +
                      margins.right();
    setMinimumWidth(width);
    // A list taller than 720 pixels scrolls instead of making the window taller.
    resize(width, std::min(content->sizeHint().height() + margins.top() + margins.bottom(), 720));
    connect(&world, &ShowcaseWorld::pluggedChanged, this, [this](SimulatedProduct* product) { refresh(product); });
}

void ShowcasePanel::placeBeside(const QWidget& window)
{
    constexpr int kGap = 12;
    const QRect frame = window.frameGeometry();
    const QScreen* screen = window.screen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    // Only ever shrinks the panel: at 720 high beside a 600 high window it becomes 600, beside a
    // 200 high one 320.
    resize(width(), std::min(height(), std::max(frame.height(), 320)));
    // resize() and width() leave out the window frame while move() places it, so the frame's width
    // is added to each position.
    const int frameExtra = frameGeometry().width() - width();
    int left = frame.right() + kGap;
    // With the window's frame at 0 to 999, a panel 400 wide and 2 of frame, the right side needs
    // 1011 + 402 = 1413. A screen ending at 1279 is too narrow, the left side gives -414, and the
    // panel lands at 877. Without a screen it stays on the right.
    if (available.isValid() && left + width() + frameExtra > available.right()) {
        // No room on the right: on the left, else at the screen's right edge (over the window's
        // content, never over its tab bar at the top).
        left = frame.left() - kGap - width() - frameExtra;
        if (left < available.left()) {
            left = available.right() - width() - frameExtra;
        }
    }
    move(left, frame.top());
}

void ShowcasePanel::refresh(SimulatedProduct* product)
{
    const auto found = buttons_.find(product);
    if (found != buttons_.end()) {
        found->second->setText(product->device->isPlugged() ? QStringLiteral("Unplug") : QStringLiteral("Plug"));
    }
}

} // namespace showcase
