/*
 * Shows one message in a pop-up card with an icon, a title, a scrolling body and a button that
 * closes it. showWithModel() is the way in: it builds the parts from the model, hands the card to
 * the pop-up and then places everything. The card's layout callback runs the same placement again
 * later, so layoutPanel() works from the current width and keeps no state between runs.
 */
#include "account/message/VXMessageItemDetailView.h"

#include "account/message/VXMessageTextField.h"
#include "foundation/language/VXLanguageManager.h"
#include "widgets/base/VXImageView.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/modal/VXPopUpCard.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int kIconSize = 20;
constexpr int kIconTop = 26;
constexpr int kIconLeft = 16;
constexpr int kTitleGap = 12;
constexpr int kTitleHeight = 20;
constexpr int kBodyGap = 16;
constexpr int kButtonWidth = 208;
constexpr int kButtonHeight = 32;
constexpr int kButtonGap = 12;
constexpr qreal kCornerRadius = 3;
constexpr qreal kButtonCornerRadius = 4;

} // namespace

VXMessageItemDetailView::VXMessageItemDetailView(const VXMessageModel& model) : model_(model) {}

VXMessageItemDetailView* VXMessageItemDetailView::showWithModel(const VXMessageModel& model)
{
    auto* popUp = new VXMessageItemDetailView(model);
    // The content comes first because showPopView() needs panel_. The layout comes last, when the
    // panel has been given its size.
    popUp->buildContent();
    popUp->showPopView(popUp->panel_, QSizeF(kPanelWidth, kPanelHeight));
    popUp->layoutPanel();
    return popUp;
}

void VXMessageItemDetailView::buildContent()
{
    panel_ = new VXPopUpCard(this);
    panel_->setCornerRadius(kCornerRadius);
    panel_->setLayoutCallback([this] { layoutPanel(); });

    icon_ = new VXImageView(VXImage::imageNamed(QLatin1String(kIconName)), panel_);

    title_ = new VXMessageTextField(panel_);
    title_->setTextFont(VXFont::systemFont(16, QFont::Medium));
    title_->setTextColor(VXColor::colorWithHex(0x000000, 0.85f));
    title_->setStringValue(model_.titleCn());

    scrollView_ = new QScrollArea(panel_);
    scrollView_->setFrameShape(QFrame::NoFrame);
    scrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area leaves the body's size alone, so layoutPanel() has to set it; otherwise long
    // text would not scroll over its full height.
    scrollView_->setWidgetResizable(false);
    // No background of its own: the card shows through.
    scrollView_->setAutoFillBackground(false);
    scrollView_->viewport()->setAutoFillBackground(false);

    body_ = new VXMessageTextField;
    body_->setLineMode(VXMessageTextField::LineMode::Wrap);
    body_->setTextFont(VXFont::systemFont(14));
    body_->setTextColor(VXColor::colorWithHex(0x000000, 0.6f));
    body_->setStringValue(model_.contentCn());
    scrollView_->setWidget(body_);

    button_ = VXButton::buttonWithTitle(
        VXLocalized(kButtonTitleKey), VXFont::systemFont(14), Qt::white, VXColor::colorWithHex(0x2D9DFF),
        VXColor::colorWithHex(0x2D9DFF, 0.8f), [this](VXButton*) { close(); }, panel_);
    button_->layer().cornerRadius = kButtonCornerRadius;
}

void VXMessageItemDetailView::layoutPanel()
{
    // The callback is set before the other parts are made and may run early. button_ is made last,
    // so once it is set the rest exist too.
    if (panel_ == nullptr || button_ == nullptr) {
        return;
    }
    const int w = panel_->width();
    icon_->setGeometry(kIconLeft, kIconTop, kIconSize, kIconSize);
    // 16 + 20 + 12 = 48: title and body share this left edge, and the body starts at 26 + 20 + 16
    // = 62.
    const int textLeft = kIconLeft + kIconSize + kTitleGap;
    title_->setGeometry(textLeft, kIconTop + (kIconSize - kTitleHeight) / 2, std::max(0, w - textLeft), kTitleHeight);

    const int scrollTop = kIconTop + kIconSize + kBodyGap;
    scrollView_->setGeometry(textLeft, scrollTop, kBodyWidth, kScrollHeight);
    // A body taller than the scroll view gives up the scroll bar's width, so no text hides under it.
    int bodyWidth = kBodyWidth;
    // The scroll bar may not be shown yet, so its width comes from the size hint.
    if (body_->heightForWidth(bodyWidth) > kScrollHeight) {
        bodyWidth -= scrollView_->verticalScrollBar()->sizeHint().width();
    }
    // The height is measured again because a narrower body can wrap into more lines; the first
    // result could cut off the end. Short texts still get the minimum height.
    body_->resize(bodyWidth, std::max(kBodyMinimumHeight, body_->heightForWidth(bodyWidth)));

    button_->setGeometry((w - kButtonWidth) / 2, scrollTop + kScrollHeight + kButtonGap, kButtonWidth, kButtonHeight);
}

// The card has a single button, so it fills every place in the answer.
VXModalKeyboard::Buttons VXMessageItemDetailView::keyboardButtons() const
{
    return {{button_}, button_, button_};
}
