/*
 * Builds a card with title, dividers and buttons once, in the constructor, and places all of it in
 * layoutCard() from the card's current size. The show functions add a body, work out the card size
 * that body needs and hand both to showPopView(). A click on OK or Cancel goes to a stored
 * closure, or to a virtual hook when the object is of a subclass. Optional parts are null while
 * absent, and the layout skips them.
 */
#include "widgets/modal/VXConfirmPopUpView.h"

#include "foundation/language/VXLanguageManager.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/modal/VXModalParts.h"
#include "widgets/modal/VXPopUpCard.h"

#include <QLabel>

#include <typeinfo>

VXConfirmPopUpView::VXConfirmPopUpView(QWidget* parent) : VXPopUpBaseView(parent)
{
    loadContainViews();
}

QWidget* VXConfirmPopUpView::containView() const
{
    return card_;
}

void VXConfirmPopUpView::loadContainViews()
{
    card_ = new VXPopUpCard(this);
    card_->setLayoutCallback([this]() { layoutCard(); });
    // title_ is still empty during construction, so the label starts with the localized default
    // while title() returns an empty string until setTitle() is called.
    titleTextField_ =
        VXModalParts::label(title_.isEmpty() ? VXLocalized("Hint") : title_, VXFont::systemFont(14, QFont::Medium),
                            VXColor::colorWithHex(0x000000, 0.85f), card_);
    // Needs the title label in place: this call runs layoutCard(), which reads titleTextField_
    // without a null check. The dividers and buttons made further down may still be null there.
    setCloseButtonHidden(false);
    topLine_ = VXModalParts::line(VXColor::colorWithHex(0xEEEEEE), card_);
    confirmButton();
    cancelButton();
    setBottomLineHidden(false);
    card_->resize(416, 197);
}

// Built on first use and then returned unchanged, so calling it again never makes a second button.
// The card is its parent.
VXButton* VXConfirmPopUpView::confirmButton()
{
    if (!confirmButton_) {
        confirmButton_ = VXButton::buttonWithTitle(
            VXLocalized("OK"), VXFont::systemFont(14), Qt::white, VXColor::colorWithHex(0x2D9DFF),
            VXColor::colorWithHex(0x2D9DFF, 0.8f), [this](VXButton*) { confirmButtonAction(); }, card_);
        confirmButton_->layer().cornerRadius = 2;
    }
    return confirmButton_;
}

VXButton* VXConfirmPopUpView::cancelButton()
{
    if (!cancelButton_) {
        cancelButton_ = VXButton::buttonWithTitle(
            VXLocalized("Cancel"), VXFont::systemFont(14, QFont::Normal), VXColor::colorWithHex(0x556067),
            VXColor::colorWithHex(0xFFFFFF), VXColor::colorWithHex(0xF3F3F3),
            [this](VXButton*) { cancelButtonAction(); }, card_);
        cancelButton_->layer().cornerRadius = 2;
        cancelButton_->layer().borderWidth = 1;
        cancelButton_->layer().borderColor = VXColor::colorWithHex(0xF3F3F3);
    }
    return cancelButton_;
}

void VXConfirmPopUpView::setTitle(const QString& title)
{
    title_ = title;
    titleTextField_->setText(title);
    // The label's width comes from its size hint, so a new text needs a new layout.
    layoutCard();
}

// Hiding deletes the button rather than making it invisible, so a pointer taken earlier from
// closeButton() must not be used afterwards. Showing it again builds a new one; repeating the
// current state only lays the card out again.
void VXConfirmPopUpView::setCloseButtonHidden(bool hidden)
{
    if (hidden) {
        delete closeButton_;
        closeButton_ = nullptr;
    } else if (!closeButton_) {
        const QPixmap icon = VXImage::imageNamed(QStringLiteral("icon_close"), {12, 12});
        closeButton_ = VXButton::switchWithImage(
            icon, icon, [this](VXButton*) { close(); }, card_);
        closeButton_->setAccessibleName(VXLocalized("CloseWindow"));
        closeButton_->show();
    }
    closeButtonHidden_ = hidden;
    layoutCard();
}

void VXConfirmPopUpView::setBottomLineHidden(bool hidden)
{
    if (hidden) {
        delete bottomLine_;
        bottomLine_ = nullptr;
    } else if (!bottomLine_) {
        bottomLine_ = VXModalParts::line(VXColor::colorWithHex(0xEEEEEE), card_);
        // A child added to a parent that is already on screen stays hidden until it is shown
        // explicitly.
        bottomLine_->show();
    }
    bottomLineHidden_ = hidden;
    layoutCard();
}

// On a 416 by 197 card the bottom divider sits at y 134, and the content fills y 37 to 134. The
// buttons are at y 150, Cancel from x 115 and OK from x 212, which leaves 8 between them.
void VXConfirmPopUpView::layoutCard()
{
    if (!card_) {
        return;
    }
    const int w = card_->width();
    const int h = card_->height();
    const QSize titleSize = titleTextField_->sizeHint();
    titleTextField_->setGeometry(18, 10, titleSize.width(), titleSize.height());
    if (closeButton_) {
        const int centreY = 10 + titleSize.height() / 2;
        closeButton_->setGeometry(w - 20 - 12, centreY - 6, 12, 12);
    }
    if (topLine_) {
        topLine_->setGeometry(0, 36, w, 1);
    }
    if (bottomLine_) {
        bottomLine_->setGeometry(0, h - 62 - 1, w, 1);
    }
    if (confirmButton_) {
        confirmButton_->setGeometry(w / 2 + 4, h - 15 - 32, 89, 32);
    }
    if (cancelButton_) {
        cancelButton_->setGeometry(w / 2 - 4 - 89, h - 15 - 32, 89, 32);
    }
    if (contentView_) {
        // A card lower than 100 leaves no room for content; the height stops at 0 instead of going
        // negative.
        contentView_->setGeometry(0, 37, w, std::max(0, h - 100));
    }
    if (iconView_) {
        iconView_->setGeometry((w - 44) / 2, 70, 44, 44);
    }
    if (tipTextField_) {
        // heightForWidth() gives −1 when the label's height does not depend on its width; the size
        // hint's height is used then.
        const int height = tipTextField_->heightForWidth(280);
        tipTextField_->setGeometry((w - 280) / 2, static_cast<int>(bodyOffset_), 280,
                                   height > 0 ? height : tipTextField_->sizeHint().height());
    }
}

void VXConfirmPopUpView::setContentView(QWidget* view)
{
    if (!view) {
        return;
    }
    contentView_ = view;
    // The card becomes the view's parent and so deletes it with itself. A null view returns above
    // and leaves the current body as it is.
    view->setParent(card_);
    view->show();
    layoutCard();
}

void VXConfirmPopUpView::showWithContentView(QWidget* view, QSizeF size)
{
    setContentView(view);
    // The 100 is what layoutCard() takes off again: 37 above the content and 63 below. A 400 by
    // 200 view asks for a 400 by 300 card.
    showPopView(card_, QSizeF(size.width(), size.height() + 100));
}

// Without a view the card is asked to be 416 by 100, the frame alone.
void VXConfirmPopUpView::showWithContentView(QWidget* view)
{
    // The view's own size, read before it joins the card: placing it fits it to the card as it is
    // now, which would shrink the card to that.
    const QSize size = view ? view->size() : QSize(416, 0);
    setContentView(view);
    showPopView(card_, QSizeF(size.width(), size.height() + 100));
}

void VXConfirmPopUpView::showWithTip(const QString& tip, const QPixmap& icon)
{
    bodyOffset_ = 70;
    if (!icon.isNull()) {
        iconView_ = VXModalParts::imageView(icon, card_);
        iconView_->show();
        // The icon takes 44 from y 70, and 12 more separate it from the text, which then starts at
        // 126. The card height follows: 126 + 127 = 253, or 70 + 127 = 197 without an icon.
        bodyOffset_ += 56;
    }
    tipTextField_ =
        VXModalParts::label(tip, VXFont::systemFont(14, QFont::Medium), VXColor::colorWithHex(0x000000, 0.85f), card_);
    tipTextField_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    tipTextField_->setWordWrap(true);
    tipTextField_->show();
    showPopView(card_, QSizeF(416, bodyOffset_ + 127));
    // Without an icon the card is asked for the size it got at construction, so placing the new
    // label must not depend on a resize.
    layoutCard();
}

// The closure is stored before the card is shown. The dialog is created without a parent, and the
// caller gets the pointer to it.
VXConfirmPopUpView* VXConfirmPopUpView::showWithContentView(QWidget* view, QSizeF size,
                                                            std::function<void()> confirmBlock)
{
    auto* popUp = new VXConfirmPopUpView;
    popUp->setConfirmBlock(std::move(confirmBlock));
    popUp->showWithContentView(view, size);
    return popUp;
}

VXConfirmPopUpView* VXConfirmPopUpView::showWithContentView(QWidget* view, std::function<void()> confirmBlock)
{
    auto* popUp = new VXConfirmPopUpView;
    popUp->setConfirmBlock(std::move(confirmBlock));
    popUp->showWithContentView(view);
    return popUp;
}

VXConfirmPopUpView* VXConfirmPopUpView::showWithTip(const QString& tip, const QPixmap& icon,
                                                    std::function<void()> confirmBlock)
{
    auto* popUp = new VXConfirmPopUpView;
    popUp->setConfirmBlock(std::move(confirmBlock));
    popUp->showWithTip(tip, icon);
    return popUp;
}

bool VXConfirmPopUpView::isExactlyThisClass() const
{
    // typeid looks at the object's real type, so a subclass that overrides nothing also counts as
    // different, and its clicks go to the hooks.
    return typeid(*this) == typeid(VXConfirmPopUpView);
}

void VXConfirmPopUpView::confirmButtonAction()
{
    // In a subclass a closure given to setConfirmBlock() is not run from here; confirmAction()
    // decides alone.
    if (!isExactlyThisClass()) {
        confirmAction();
        return;
    }
    if (confirmBlock_) {
        // Later, after this click: the closure usually closes the dialog itself.
        platform::DispatchQueue::main().async(confirmBlock_);
    } else {
        close();
    }
}

void VXConfirmPopUpView::cancelButtonAction()
{
    if (!isExactlyThisClass()) {
        cancelAction();
        return;
    }
    if (cancelBlock_) {
        platform::DispatchQueue::main().async(cancelBlock_);
    } else {
        close();
    }
}

VXModalKeyboard::Buttons VXConfirmPopUpView::keyboardButtons() const
{
    // Read at each call, so the buttons are the current ones. The close button is not in the list.
    return {{cancelButton_, confirmButton_}, confirmButton_, cancelButton_};
}

// An override replaces this close(), so it has to close the dialog itself when it should go away.
void VXConfirmPopUpView::confirmAction()
{
    close();
}

void VXConfirmPopUpView::cancelAction()
{
    close();
}
