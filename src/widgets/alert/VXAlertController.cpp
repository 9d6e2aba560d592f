/*
 * Builds the alert's backdrop, card, texts and buttons once, then places them again on every
 * resize. loadView() creates the parts from the constructor's values and layoutCard() computes
 * their geometry, so a new part needs a line in both. A press travels from the button's closure
 * through buttonPressed() to the weakly held delegate, with the button's "tag" as the index.
 * Focus, Tab and key presses go to keyboard_, which learns the buttons from keyboardButtons().
 */
#include "widgets/alert/VXAlertController.h"

#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/modal/VXModalParts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {
// The card: white, with the 0.5-point divider under the heading.
class AlertCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // The 38 here is the divider height that layoutCard() counts from when it places type 0
        // text; change them together.
        painter.fillRect(QRectF(0, 38, width(), 0.5), VXColor::colorWithHex(0xF4F4F4));
    }
};
} // namespace

VXAlertController::VXAlertController(qint64 type, const QString& title, const QString& content, const QPixmap& image,
                                     const QStringList& buttonTitles, QWidget* parent)
    : VXBaseViewController(parent),
      type_(type),
      heading_(title),
      content_(content),
      buttonTitles_(buttonTitles),
      image_(image)
{
    // Clear, not white: the backdrop does the dimming.
    setAutoFillBackground(false);
    // Comes last because loadView() reads type_, the texts and image_.
    loadView();
}

VXAlertController::VXAlertController(const QString& heading, const QString& content, const QStringList& buttonTitles,
                                     QWidget* parent)
    : VXAlertController(0, heading, content, QPixmap(), buttonTitles, parent)
{
}

// Centres the whole row, gaps included. Two buttons take 94 + 9 + 94 = 197, so the first starts at
// (420 - 197) / 2 = 111.5 and the second at 214.5; a single one starts at 163.
qreal VXAlertController::buttonLeft(int index, int count)
{
    const qreal first = (kCardWidth - 94.0 * count - 9.0 * (count - 1)) / 2;
    return first + index * (94 + 9);
}

void VXAlertController::loadView()
{
    resize(1140, 720);
    // The empty closure makes the backdrop swallow clicks without acting on them.
    backdrop_ = VXButton::switchWithColor(QStringLiteral(""), Qt::white, Qt::white, {}, this);
    backdrop_->setAccessibleKind(VXButton::AccessibleKind::Backdrop);
    backdrop_->layer().backgroundColor = Qt::black;
    backdrop_->setAlphaValue(static_cast<qreal>(0.6f));

    // Created after the backdrop and as its sibling, so the card stacks above it and is not dimmed
    // by its 0.6 alpha.
    card_ = new AlertCard(this);
    card_->resize(kCardWidth, kCardHeight);
    headingField_ = VXModalParts::label(heading_, VXFont::boldSystemFont(14), VXColor::colorWithHex(0x282D30), card_);
    // For other types iconView_ stays null, which layoutCard() checks for.
    if (type_ == 1) {
        iconView_ = VXModalParts::imageView(image_, card_);
    }
    // The body grey, not the light 0xB6B6B6 that reads at 2:1 on the white card.
    contentField_ =
        VXModalParts::label(content_, VXFont::systemFont(16), VXColor::colorWithHex(VXColor::kBodyTextGrey), card_);
    contentField_->setAlignment(Qt::AlignCenter);
    // Every type wraps: a translated or server-made text wider than the card would otherwise be
    // cut on both sides.
    contentField_->setWordWrap(true);
    const int count = static_cast<int>(buttonTitles_.size());
    for (int index = 0; index < count; ++index) {
        // A lone button has index 0 too, so it gets the outlined look.
        const bool secondary = index == 0;
        VXButton* button = VXButton::buttonWithTitle(
            buttonTitles_[index], VXFont::systemFont(14),
            secondary ? VXColor::colorWithHex(0x000000, 0.65f) : QColor(Qt::white),
            secondary ? VXColor::clearColor() : VXColor::colorWithHex(0x2D9DFF),
            secondary ? VXColor::clearColor() : VXColor::colorWithHex(0x2D9DFF),
            [this](VXButton* sender) { buttonPressed(sender); }, card_);
        button->setProperty("tag", index);
        button->layer().cornerRadius = 2;
        button->layer().borderWidth = 0.5;
        button->layer().borderColor = secondary ? VXColor::colorWithHex(0xF3F3F3) : VXColor::clearColor();
        buttons_.push_back(button);
    }
    // Called directly because a hidden widget receives its resize event only when it is shown.
    layoutCard();
}

void VXAlertController::layoutCard()
{
    backdrop_->setGeometry(rect());
    card_->move((width() - kCardWidth) / 2, (height() - kCardHeight) / 2);
    const QSize headingSize = headingField_->sizeHint();
    headingField_->setGeometry(15, 10, headingSize.width(), headingSize.height());
    if (iconView_) {
        iconView_->setGeometry((kCardWidth - 44) / 2, 35, 44, 44);
    }
    const int width = kCardWidth - 60;
    const int height = contentField_->heightForWidth(width);
    // heightForWidth() can return -1 when the height does not depend on the width; the size hint
    // stands in then.
    const int h = height > 0 ? height : contentField_->sizeHint().height();
    if (type_ == 0 || type_ == 1) {
        // A line at its place (type 0 under the divider, type 1 under the icon at 35 to 79); a
        // longer text moves up as far as it must to stay above the button row.
        const int top = type_ == 0 ? 38 + 1 + 64 - 1 : 79 + 24;
        const int highest = type_ == 0 ? 38 + 8 : 79 + 4;
        // 240 - 24 - 32 - 8 = 176, which is 8 above the button row's top at 184.
        const int lowestBottom = kCardHeight - 24 - 32 - 8;
        // For type 0, a text 20 high stays at 102. One 100 high moves up to 176 - 100 = 76, and no
        // text starts above 46.
        contentField_->setGeometry(30, std::max(highest, std::min(top, lowestBottom - h)), width, h);
    } else {
        // The text's middle lands at 120 - 16 = 104: one 40 high runs from 84 to 124.
        contentField_->setGeometry(30, kCardHeight / 2 - 16 - h / 2, width, h);
    }
    const int count = static_cast<int>(buttons_.size());
    for (int index = 0; index < count; ++index) {
        buttons_[static_cast<std::size_t>(index)]->setGeometry(static_cast<int>(buttonLeft(index, count)),
                                                               kCardHeight - 24 - 32, 94, 32);
    }
}

void VXAlertController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    layoutCard();
}

VXModalKeyboard::Buttons VXAlertController::keyboardButtons() const
{
    VXModalKeyboard::Buttons keys;
    keys.order.assign(buttons_.begin(), buttons_.end());
    // With one button, Return and Escape both resolve to it; with none, the two pointers keep
    // their initial values.
    if (!buttons_.empty()) {
        keys.defaultButton = buttons_.back();
        keys.cancelButton = buttons_.front();
    }
    return keys;
}

void VXAlertController::showEvent(QShowEvent* event)
{
    VXBaseViewController::showEvent(event);
    // Done on show rather than in the constructor, where the view is still hidden.
    keyboard_.takeFocus(this);
}

void VXAlertController::keyPressEvent(QKeyEvent* event)
{
    if (!keyboard_.keyPressed(event)) {
        VXBaseViewController::keyPressEvent(event);
    }
}

bool VXAlertController::focusNextPrevChild(bool next)
{
    // Qt passes a child's Tab request up to its parent, so Tab pressed on a button arrives here
    // and stays within the alert.
    return keyboard_.moveFocus(next);
}

void VXAlertController::buttonPressed(VXButton* sender)
{
    // The locked pointer keeps the delegate alive during the call; with the delegate gone the
    // press is ignored.
    if (auto delegate = delegate_.lock()) {
        delegate->alertButtonsPressed(sender->property("tag").toLongLong());
    }
}

void VXAlertController::closePressed()
{
    if (auto delegate = delegate_.lock()) {
        delegate->alertClosePressed();
    }
}
