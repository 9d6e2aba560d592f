#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QKeyEvent;

// The keyboard of a modal card (a confirmation, an alert, a notice), answered as the desktop's
// dialogs answer it: shown, the card gives the focus to its default button; Tab and Shift+Tab
// move it along the card's buttons and fields (a password form's), round and round, never to a
// control under the card;
// Space presses the focused button (the button's own key), Return and Enter press the default one,
// Escape the one that cancels (a notice's only button). Closed, the card gives the focus back to
// the widget that had it.
//
// The card's widget keeps one and hands it its keyPressEvent() and focusNextPrevChild() calls:
//
//   VXModalKeyboard keyboard_{[this] { return VXModalKeyboard::Buttons{{cancel_, ok_}, ok_, cancel_}; }};
//   void keyPressEvent(QKeyEvent* event) override { if (!keyboard_.keyPressed(event)) Base::keyPressEvent(event); }
//   bool focusNextPrevChild(bool next) override { return keyboard_.moveFocus(next); }
//
// Threads: main thread only.
class VXModalKeyboard {
public:
    struct Buttons {
        // The buttons the keyboard reaches; Tab visits them,
        // with the card's fields, in the card's focus order; hidden or disabled ones are passed over.
        std::vector<QAbstractButton*> order;
        QAbstractButton* defaultButton = nullptr;
        QAbstractButton* cancelButton = nullptr;
    };

    // `buttons` is asked each time: the card may build or drop its buttons after it is made.
    explicit VXModalKeyboard(std::function<Buttons()> buttons);
    ~VXModalKeyboard();
    VXModalKeyboard(const VXModalKeyboard&) = delete;
    VXModalKeyboard& operator=(const VXModalKeyboard&) = delete;

    // Lets the card's buttons take the focus from the keyboard and gives it to the default one
    // (the first button without one); remembers where the focus was. `card` takes it when it has
    // no button.
    void takeFocus(QWidget* card);
    // Return, Enter and Escape; false for any other key (the caller passes it on).
    bool keyPressed(QKeyEvent* event);
    // The next or previous button or field of the card; true: the focus stays on the card either way.
    bool moveFocus(bool next);

private:
    static bool usable(const QWidget* widget);

    std::function<Buttons()> buttons_;
    QPointer<QWidget> card_;
    QPointer<QWidget> previousFocus_;
    bool previousRing_ = false;
};
