/*
 * Paints a button whose fill follows its pressed and selected state, and runs a stored callback on
 * clicked(). The current fill lives in layer_.backgroundColor: setSelected writes it directly, and
 * each paint refreshes it through updateLayer before drawing.
 */
#include "widgets/button/VXCommitButton.h"

#include "widgets/base/VXKeyboardFocus.h"
#include "widgets/button/VXButtonAccessible.h"

#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <QPainter>

VXCommitButton::VXCommitButton(QWidget* parent) : QAbstractButton(parent)
{
    // Focus comes by Tab only; a mouse click does not take it.
    setFocusPolicy(Qt::TabFocus);
    VXKeyboardFocus::install();
    VXButtonAccessible::install();
    connect(this, &QAbstractButton::clicked, this, [this]() {
        // Read at click time, so an action stored after construction still runs. The test is
        // needed because calling an empty std::function throws.
        if (action_) {
            action_(this);
        }
    });
}

VXCommitButton* VXCommitButton::buttonWithText(const QString& title, Action action, QWidget* parent)
{
    auto* button = new VXCommitButton(parent);
    button->setText(title);
    button->action_ = std::move(action);
    button->setFont(VXFont::systemFont(12));
    button->normalColor_ = VXColor::colorWithHex(0x2D9DFF, 1.0f);
    button->highlightedColor_ = VXColor::colorWithHex(0x2D9DFF, 0.5f);
    button->layer_.cornerRadius = 16;
    // Set here so that currentFill() is already right before the first paint.
    button->layer_.backgroundColor = button->normalColor_;
    return button;
}

// QWidget::setFont is not virtual, so this hides it: a call through a QWidget pointer does not
// come here.
void VXCommitButton::setFont(const QFont& font)
{
    QAbstractButton::setFont(font);
    update();
}

void VXCommitButton::setNormalColor(const QColor& normal, const QColor& highlighted)
{
    normalColor_ = normal;
    highlightedColor_ = highlighted;
}

// While the button is selected, a new selected colour reaches the fill only at the next
// setSelected(true), since updateLayer leaves a selected fill alone.
void VXCommitButton::setNormalColorAndSelectedColor(const QColor& normal, const QColor& selected)
{
    normalColor_ = normal;
    selectedColor_ = selected;
}

void VXCommitButton::setSelected(bool selected)
{
    selected_ = selected;
    layer_.backgroundColor = selected ? selectedColor_ : normalColor_;
    update();
}

void VXCommitButton::updateLayer()
{
    // Keeps the fill that setSelected stored, so pressing a selected button does not change its
    // colour.
    if (selected_) {
        return;
    }
    layer_.backgroundColor = isDown() ? highlightedColor_ : normalColor_;
}

void VXCommitButton::paintEvent(QPaintEvent*)
{
    // QAbstractButton repaints when its down state changes, so refreshing the fill here is enough
    // to follow a press. The border and focus ring come last to lie over the fill and title.
    updateLayer();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    layer_.paintBackground(painter, QRectF(rect()));
    painter.setFont(font());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
    layer_.paintBorder(painter, QRectF(rect()));
    if (VXKeyboardFocus::showsRing(this)) {
        VXKeyboardFocus::paintRing(painter, QRectF(rect()), layer_.cornerRadius);
    }
}
