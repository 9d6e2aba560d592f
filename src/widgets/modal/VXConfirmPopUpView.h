#pragma once

#include "widgets/modal/VXPopUpBaseView.h"

#include <functional>

class QLabel;
class VXButton;
class VXPopUpCard;

// The confirmation dialog: a white card with a title line, a close button, two dividers, a body
// (a caller's content view, or a centred tip with an optional icon) and Cancel / OK buttons.
//
// OK and Cancel run their closures later on the main thread and leave the dialog open (the closure
// closes it); without a closure they close it. A subclass gets confirmAction() / cancelAction()
// instead. The close button only closes.
class VXConfirmPopUpView : public VXPopUpBaseView {
    Q_OBJECT
public:
    explicit VXConfirmPopUpView(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return title_; }
    void setCloseButtonHidden(bool hidden);
    bool closeButtonHidden() const { return closeButtonHidden_; }
    void setBottomLineHidden(bool hidden);
    bool bottomLineHidden() const { return bottomLineHidden_; }
    void setConfirmBlock(std::function<void()> block) { confirmBlock_ = std::move(block); }
    void setCancelBlock(std::function<void()> block) { cancelBlock_ = std::move(block); }

    // The body: `view` between the dividers (37 from the top, 63 from the bottom).
    void setContentView(QWidget* view);
    // Card width = size's width, height = size's height + 100.
    void showWithContentView(QWidget* view, QSizeF size);
    // Card at the content's own size plus the 100 points of frame.
    void showWithContentView(QWidget* view);
    // Card 416 wide, 197 high (253 with an icon).
    void showWithTip(const QString& tip, const QPixmap& icon = QPixmap());

    static VXConfirmPopUpView* showWithContentView(QWidget* view, QSizeF size, std::function<void()> confirmBlock);
    static VXConfirmPopUpView* showWithContentView(QWidget* view, std::function<void()> confirmBlock);
    static VXConfirmPopUpView* showWithTip(const QString& tip, const QPixmap& icon, std::function<void()> confirmBlock);

    VXButton* confirmButton();
    VXButton* cancelButton();
    VXButton* closeButton() const { return closeButton_; }
    QWidget* containView() const;
    QLabel* titleTextField() const { return titleTextField_; }
    QWidget* bottomLine() const { return bottomLine_; }
    QWidget* contentView() const { return contentView_; }
    QLabel* tipTextField() const { return tipTextField_; }
    QWidget* iconView() const { return iconView_; }

    void confirmButtonAction();
    void cancelButtonAction();

protected:
    // Hooks for subclasses; both close by default.
    virtual void confirmAction();
    virtual void cancelAction();
    // Cancel and OK; Return presses OK, Escape Cancel.
    VXModalKeyboard::Buttons keyboardButtons() const override;

private:
    void loadContainViews();
    void layoutCard();
    bool isExactlyThisClass() const;

    VXPopUpCard* card_ = nullptr;
    QLabel* titleTextField_ = nullptr;
    VXButton* closeButton_ = nullptr;
    QWidget* topLine_ = nullptr;
    QWidget* bottomLine_ = nullptr;
    VXButton* confirmButton_ = nullptr;
    VXButton* cancelButton_ = nullptr;
    QWidget* contentView_ = nullptr;
    QLabel* tipTextField_ = nullptr;
    QWidget* iconView_ = nullptr;
    qreal bodyOffset_ = 70;
    bool closeButtonHidden_ = false;
    bool bottomLineHidden_ = false;
    std::function<void()> confirmBlock_;
    std::function<void()> cancelBlock_;
    QString title_;
};
