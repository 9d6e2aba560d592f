#pragma once

#include "widgets/modal/VXPopUpBaseView.h"

#include <functional>

class QLabel;
class VXButton;
class VXPopUpCard;

// The one-button notice: a card with a title line, a divider, an optional icon, a centred tip and
// an acknowledge button. Nothing is built before showWithTip(). The button runs `quitBlock` later on
// the main thread and leaves the notice open (the closure closes it); without one it closes it.
class VXTipPopUpView : public VXPopUpBaseView {
    Q_OBJECT
public:
    explicit VXTipPopUpView(QWidget* parent = nullptr);

    // Card 418 wide, 197 high (253 with an icon).
    void showWithTip(const QString& tip, const QPixmap& icon = QPixmap());
    static VXTipPopUpView* showTip(const QString& tip, const QPixmap& icon = QPixmap());

    void setTitle(const QString& title);
    QString title() const { return title_; }
    void setQuitBlock(std::function<void()> block) { quitBlock_ = std::move(block); }
    void buttonAction();

    QWidget* containView() const;
    QLabel* titleTextField() const { return titleTextField_; }
    QLabel* tipTextField() const { return tipTextField_; }
    QWidget* iconView() const { return iconView_; }
    VXButton* button() const { return button_; }

protected:
    // The one button: Return and Escape both acknowledge.
    VXModalKeyboard::Buttons keyboardButtons() const override;

private:
    void layoutCard();

    VXPopUpCard* card_ = nullptr;
    QLabel* titleTextField_ = nullptr;
    QWidget* line_ = nullptr;
    QWidget* iconView_ = nullptr;
    QLabel* tipTextField_ = nullptr;
    VXButton* button_ = nullptr;
    qreal bodyOffset_ = 70;
    QString title_;
    std::function<void()> quitBlock_;
};
