#include "widgets/modal/VXModalKeyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

VXModalKeyboard::VXModalKeyboard(std::function<Buttons()> buttons) : buttons_(std::move(buttons)) {}

VXModalKeyboard::~VXModalKeyboard()
{
    // The card is going: the focus goes back where the user left it, not to whatever widget Qt
    // would pick next.
    if (previousFocus_ && previousFocus_->isVisible()) {
        previousFocus_->setFocus(Qt::OtherFocusReason);
    }
}

bool VXModalKeyboard::usable(const QAbstractButton* button)
{
    return button != nullptr && button->isVisibleTo(button->window()) && button->isEnabled();
}

void VXModalKeyboard::takeFocus(QWidget* card)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && card != nullptr && !card->isAncestorOf(focused) && focused != card) {
        previousFocus_ = focused;
    }
    const Buttons buttons = buttons_ ? buttons_() : Buttons{};
    QAbstractButton* first = nullptr;
    for (QAbstractButton* button : buttons.order) {
        if (button == nullptr) continue;
        // The kit's buttons take no focus by default; a card's are reached from the keyboard.
        button->setFocusPolicy(Qt::TabFocus);
        if (first == nullptr && usable(button)) first = button;
    }
    QAbstractButton* target = usable(buttons.defaultButton) ? buttons.defaultButton : first;
    if (target != nullptr) {
        target->setFocus(Qt::ActiveWindowFocusReason);
    } else if (card != nullptr) {
        card->setFocus(Qt::ActiveWindowFocusReason);
    }
}

bool VXModalKeyboard::keyPressed(QKeyEvent* event)
{
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        return false;
    }
    const Buttons buttons = buttons_ ? buttons_() : Buttons{};
    QAbstractButton* pressed = nullptr;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            pressed = buttons.defaultButton;
            break;
        case Qt::Key_Escape:
            pressed = buttons.cancelButton;
            break;
        default:
            return false;
    }
    event->accept();
    if (usable(pressed) && !event->isAutoRepeat()) {
        pressed->click();
    }
    return true;
}

bool VXModalKeyboard::moveFocus(bool next)
{
    const Buttons buttons = buttons_ ? buttons_() : Buttons{};
    std::vector<QAbstractButton*> reachable;
    std::copy_if(buttons.order.begin(), buttons.order.end(), std::back_inserter(reachable), usable);
    if (reachable.empty()) {
        return true;
    }
    const auto current =
        std::find(reachable.begin(), reachable.end(), qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
    const auto count = static_cast<std::ptrdiff_t>(reachable.size());
    std::ptrdiff_t index = 0;
    if (current != reachable.end()) {
        index = ((current - reachable.begin()) + (next ? 1 : count - 1)) % count;
    } else if (!next) {
        index = count - 1;
    }
    reachable[static_cast<std::size_t>(index)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
