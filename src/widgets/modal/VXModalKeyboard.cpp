#include "widgets/modal/VXModalKeyboard.h"

#include "widgets/base/VXKeyboardFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

VXModalKeyboard::VXModalKeyboard(std::function<Buttons()> buttons) : buttons_(std::move(buttons)) {}

VXModalKeyboard::~VXModalKeyboard()
{
    // The card is going: the focus goes back where the user left it, not to whatever widget Qt
    // would pick next.
    if (previousFocus_ && previousFocus_->isVisible()) {
        VXKeyboardFocus::setFocus(previousFocus_, Qt::OtherFocusReason, previousRing_);
    }
}

bool VXModalKeyboard::usable(const QWidget* widget)
{
    return widget != nullptr && widget->isVisibleTo(widget->window()) && widget->isEnabled();
}

void VXModalKeyboard::takeFocus(QWidget* card)
{
    card_ = card;
    if (card != nullptr) {
        // Tab stays within the card, which moves it itself.
        card->setProperty("kestrovaModalCard", true);
    }
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && card != nullptr && !card->isAncestorOf(focused) && focused != card) {
        previousFocus_ = focused;
        previousRing_ = VXKeyboardFocus::showsRing(focused);
    }
    const Buttons buttons = buttons_ ? buttons_() : Buttons{};
    QAbstractButton* first = nullptr;
    for (QAbstractButton* button : buttons.order) {
        if (button == nullptr) continue;
        // Whatever kind of button the card holds, the keyboard reaches it.
        button->setFocusPolicy(Qt::TabFocus);
        if (first == nullptr && usable(button)) first = button;
    }
    QAbstractButton* target = usable(buttons.defaultButton) ? buttons.defaultButton : first;
    if (target != nullptr) {
        // The card's default button shows the ring at once: Return and Space act on it.
        VXKeyboardFocus::setFocus(target, Qt::ActiveWindowFocusReason, true);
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
    if (!card_) {
        return true;
    }
    // Along the focus chain from the focused widget, to the next widget of the card that Tab
    // may reach; widgets outside the card are passed over.
    QWidget* start = QApplication::focusWidget();
    if (start == nullptr || (start != card_ && !card_->isAncestorOf(start))) {
        start = card_;
    }
    QWidget* candidate = start;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate != card_ && card_->isAncestorOf(candidate) && VXKeyboardFocus::takesTab(candidate) &&
            usable(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != start);
    return true;
}
