/*
 * Builds a notice card on the first showWithTip() and hands it to the base class to be shown. The
 * title, tip and card size all lead to layoutCard(), which places the parts from the card's width
 * and bodyOffset_. That offset is fixed when the card is built, depending on whether there is an
 * icon.
 */
#include "widgets/modal/VXTipPopUpView.h"

#include "foundation/language/VXLanguageManager.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/modal/VXModalParts.h"
#include "widgets/modal/VXPopUpCard.h"

#include <QLabel>

VXTipPopUpView::VXTipPopUpView(QWidget* parent) : VXPopUpBaseView(parent) {}

QWidget* VXTipPopUpView::containView() const
{
    return card_;
}

void VXTipPopUpView::showWithTip(const QString& tip, const QPixmap& icon)
{
    if (card_) {
        // Shown once; a second call only replaces the text.
        tipTextField_->setText(tip);
        layoutCard();
        return;
    }
    card_ = new VXPopUpCard(this);
    titleTextField_ =
        VXModalParts::label(title_.isEmpty() ? VXLocalized("Hint") : title_, VXFont::systemFont(14, QFont::Medium),
                            VXColor::colorWithHex(0x000000, 0.85f), card_);
    line_ = VXModalParts::line(VXColor::colorWithHex(0xEEEEEE), card_);
    bodyOffset_ = 70;
    if (!icon.isNull()) {
        iconView_ = VXModalParts::imageView(icon, card_);
        // The 44-high icon starts at 70 and ends at 114, which leaves 12 above the tip at 126.
        bodyOffset_ += 56;
    }
    tipTextField_ =
        VXModalParts::label(tip, VXFont::systemFont(14, QFont::Medium), VXColor::colorWithHex(0x000000, 0.85f), card_);
    tipTextField_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    tipTextField_->setWordWrap(true);
    button_ = VXButton::buttonWithTitle(
        VXLocalized("I_know"), VXFont::systemFont(14), Qt::white, VXColor::colorWithHex(0x2D9DFF),
        VXColor::colorWithHex(0x2D9DFF, 0.8f), [this](VXButton*) { buttonAction(); }, card_);
    button_->layer().cornerRadius = 2;
    // Set only once all parts exist, because layoutCard() uses the labels, line and button without
    // checking them.
    card_->setLayoutCallback([this]() { layoutCard(); });
    // 114 + 190 + 114 wide; body offset + 80 + 32 + 15 high.
    showPopView(card_, QSizeF(418, bodyOffset_ + 127));
    // A resize to the same size sends no event, so the first layout does not rely on the callback.
    layoutCard();
}

VXTipPopUpView* VXTipPopUpView::showTip(const QString& tip, const QPixmap& icon)
{
    // Has no parent; the returned pointer is valid only until the notice closes and deletes
    // itself.
    auto* popUp = new VXTipPopUpView;
    popUp->showWithTip(tip, icon);
    return popUp;
}

void VXTipPopUpView::setTitle(const QString& title)
{
    // Kept for a card not built yet; showWithTip() reads it then.
    title_ = title;
    if (titleTextField_) {
        titleTextField_->setText(title);
        layoutCard();
    }
}

void VXTipPopUpView::layoutCard()
{
    if (!card_) {
        return;
    }
    const int w = card_->width();
    const QSize titleSize = titleTextField_->sizeHint();
    titleTextField_->setGeometry(18, 10, titleSize.width(), titleSize.height());
    line_->setGeometry(0, 36, w, 1);
    if (iconView_) {
        iconView_->setGeometry((w - 44) / 2, 70, 44, 44);
    }
    const int tipHeight = tipTextField_->heightForWidth(280);
    // A label that reports no height for a width gives a value below zero, and the size hint
    // stands in.
    tipTextField_->setGeometry((w - 280) / 2, static_cast<int>(bodyOffset_), 280,
                               tipHeight > 0 ? tipHeight : tipTextField_->sizeHint().height());
    // Follows the body offset, not the tip's height: at 150 without an icon it ends at 182, 15
    // above the card's bottom.
    button_->setGeometry(114, static_cast<int>(bodyOffset_) + 80, 190, 32);
}

void VXTipPopUpView::buttonAction()
{
    if (quitBlock_) {
        // Queued, so the closure may close the notice without deleting it in the middle of the
        // button's click.
        platform::DispatchQueue::main().async(quitBlock_);
    } else {
        close();
    }
}

VXModalKeyboard::Buttons VXTipPopUpView::keyboardButtons() const
{
    return {{button_}, button_, button_};
}
