/*
 * Builds a settings row in one factory call and places its parts by hand, without a Qt layout. The
 * factory makes the title, the optional icon and line, then the control for the row's type, and
 * only then lays them out; later resizes run the same layout. Clicks arrive through closures that
 * capture the row, which updates its state before passing the click on to the page's closure.
 * Parts a row lacks stay null, and that null test, not the type, is what the layout and the
 * setters go by.
 */
#include "shell/settings/VXSettingsCell.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXImageView.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QFontMetricsF>
#include <QPalette>

#include <cmath>

namespace {

constexpr qreal kCheckButtonRadius = 14;
constexpr int kSwitchRightGap = 2;
constexpr qreal kChooserArrowSize = 10;
constexpr qreal kChooserLabelGap = 9;
constexpr int kCheckButtonPadding = 20;

// A type past the end of the table gives an empty name instead of reading out of bounds.
QString languageName(unsigned type)
{
    return type < VXLanguageTypeStr.size() ? VXLocalized(VXLanguageTypeStr[type]) : QString();
}

} // namespace

VXSettingsCell::VXSettingsCell(QWidget* parent) : QWidget(parent) {}

VXSettingsCell* VXSettingsCell::cellWithImage(const QPixmap& image, const QString& title, const QFont& font,
                                              int lineWidth, unsigned rightType, QWidget* parent)
{
    auto* cell = new VXSettingsCell(parent);
    cell->resize(cell->width(), kRowHeight);
    // A null pixmap leaves leftView_ null, and the title is then built without a left view.
    if (!image.isNull()) {
        cell->leftView_ = new VXImageView(image);
    }
    cell->titleL_ =
        VXTesselTextField::getTextFieldWithFont(7, VXColor::colorWithHex(0x282D30), 0, 0, QColor(), QString(), QColor(),
                                                cell->leftView_, nullptr, VXTesselTextField::Plain, cell);
    cell->titleL_->setObjectName(QStringLiteral("title"));
    cell->titleL_->textField()->setEditable(false);
    cell->titleL_->textField()->setFont(font);
    // The key is looked up first; an empty result means there is no such entry, and the argument
    // itself is shown. This lets callers pass either a key or finished text.
    const QString localised = VXLanguageManager::manager().localStringbyKey(title);
    cell->titleL_->setStringValue(localised.isEmpty() ? title : localised);
    cell->lineWidth_ = lineWidth;
    cell->rightType_ = rightType;
    // A width of 0 means no line widget at all, so line() returns null for such a row.
    if (lineWidth != 0) {
        cell->line_ = new QWidget(cell);
        cell->line_->setObjectName(QStringLiteral("line"));
        cell->line_->setAutoFillBackground(true);
        QPalette palette = cell->line_->palette();
        palette.setColor(QPalette::Window, VXColor::colorWithHex(0xDEE1E3));
        cell->line_->setPalette(palette);
    }
    // The control must exist before the layout runs, or it would keep its default geometry until
    // the next resize.
    cell->createRightControl();
    cell->layoutParts();
    return cell;
}

// Runs once per row, from the factory, after rightType_ is set. The closures given to the controls
// capture this row, which is also passed to each control as its parent. They call the public
// action methods, so a click and a call from code take the same path.
void VXSettingsCell::createRightControl()
{
    switch (rightType_) {
        case Label:
            rightLabel_ = VXTesselTextField::labelWithText(QString(), 7, VXColor::colorWithHex(0x414548), this);
            rightLabel_->setObjectName(QStringLiteral("rightLabel"));
            rightLabel_->setAlignment(Qt::AlignRight);
            break;
        case LanguageChooser: {
            // The chooser starts with the current language's name; later changes come in through
            // setRightText().
            const unsigned current = VXLanguageManager::manager().getCurrentLanguageType();
            const QSizeF arrow(kChooserArrowSize, kChooserArrowSize);
            rightChooseLanBtn_ = VXTesselImgTextButton::buttonWithTitle(
                languageName(current), VXColor::colorWithHex(0x2D9DFF), VXFont::systemFont(14),
                VXImage::imageNamed(QStringLiteral("scrollRightArrowNormal"), arrow),
                VXImage::imageNamed(QStringLiteral("pullDown"), arrow),
                [this](VXTesselImgTextButton*) { chooseLanBtnClick(); }, arrow, VXTesselImgTextButton::ImageAfterText,
                this);
            rightChooseLanBtn_->setObjectName(QStringLiteral("languageChooser"));
            rightChooseLanBtn_->labelWidget()->setAlignment(Qt::AlignRight);
            rightChooseLanBtn_->setLabelGapBeforeImage(kChooserLabelGap);
            break;
        }
        case CheckForUpdates:
            rightCheckVerBtn_ = VXDeviceUpdateButton::buttonWithText(
                VXLocalized("CheckForUpdates"), [this](VXButton*) { rightCheckVerBtnAction(); }, this);
            rightCheckVerBtn_->setObjectName(QStringLiteral("checkForUpdates"));
            rightCheckVerBtn_->setRadius(kCheckButtonRadius);
            break;
        case Switch: {
            const QSizeF size(kSwitchWidth, kSwitchHeight);
            rightSwitch_ = VXButton::switchWithImage(
                VXImage::imageNamed(QStringLiteral("switch_off"), size),
                VXImage::imageNamed(QStringLiteral("switch_on"), size), [this](VXButton*) { rightSwitchClick(); },
                this);
            rightSwitch_->setObjectName(QStringLiteral("switch"));
            rightSwitch_->layer().cornerRadius = kSwitchHeight / 2.0;
            rightSwitch_->layer().backgroundColor = VXColor::colorWithHex(0xDEE1E3);
            break;
        }
        // None and larger values create no control, so such a row serves as a heading.
        default:
            break;
    }
}

// Places everything from the row's current size, so it can be repeated at will. It uses titleL_
// without a null test and must therefore not run before the factory has made the title. In a row
// 600 × 56 the centre is 28: the icon goes to y 19, the chooser to (440, 14) and the switch to
// (566, 20).
void VXSettingsCell::layoutParts()
{
    const int w = width();
    const int h = height();
    titleL_->setGeometry(0, 0, kTitleWidth, h);
    const int titleCentre = h / 2;
    if (leftView_ != nullptr) {
        leftView_->setGeometry(0, titleCentre - kIconSize / 2, kIconSize, kIconSize);
    }
    if (line_ != nullptr) {
        // The line is at least 1 high and sits inside the row's bottom edge, so it adds nothing to
        // the row height.
        const int lineHeight = std::max(1, static_cast<int>(std::lround(lineWidth_)));
        line_->setGeometry(0, h - lineHeight, w, lineHeight);
    }
    if (rightLabel_ != nullptr) {
        // The label is as wide as its text plus 8, but never wider than the row, so its left edge
        // stays at 0 or more.
        const int labelWidth = std::min(w, rightLabel_->textField()->fittingSize().width() + 8);
        rightLabel_->setGeometry(w - labelWidth, 0, labelWidth, h);
    }
    if (rightChooseLanBtn_ != nullptr) {
        rightChooseLanBtn_->setGeometry(w - kChooserWidth, titleCentre - kChooserHeight / 2, kChooserWidth,
                                        kChooserHeight);
    }
    if (rightCheckVerBtn_ != nullptr) {
        // As wide as its title on one line (at most 30 high), plus 20.
        const QFontMetricsF metrics(rightCheckVerBtn_->font());
        const int textWidth = static_cast<int>(std::ceil(
            metrics.boundingRect(QRectF(0, 0, 10000, 30), Qt::TextSingleLine, rightCheckVerBtn_->text()).width()));
        const int buttonWidth = textWidth + kCheckButtonPadding;
        rightCheckVerBtn_->setGeometry(w - buttonWidth, titleCentre - kCheckButtonHeight / 2, buttonWidth,
                                       kCheckButtonHeight);
    }
    if (rightSwitch_ != nullptr) {
        rightSwitch_->setGeometry(w - kSwitchRightGap - kSwitchWidth, titleCentre - kSwitchHeight / 2, kSwitchWidth,
                                  kSwitchHeight);
    }
}

void VXSettingsCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VXSettingsCell::setRightText(const QString& text)
{
    rightText_ = text;
    if (rightLabel_ != nullptr) {
        rightLabel_->setStringValue(text);
        // The label's width depends on its text, so the row is laid out again; the chooser has a
        // fixed width and needs no such step.
        layoutParts();
    } else if (rightChooseLanBtn_ != nullptr) {
        rightChooseLanBtn_->labelWidget()->setStringValue(text);
    }
}

// Keeps the row's own flag and the control's selected state equal. The click actions flip the two
// separately, so a state set on the control alone would leave them opposite after each click.
void VXSettingsCell::setRightBtnSelected(bool selected)
{
    rightBtnSelected_ = selected;
    if (rightSwitch_ != nullptr) {
        rightSwitch_->setSelected(selected);
    }
    if (rightChooseLanBtn_ != nullptr) {
        rightChooseLanBtn_->setSelected(selected);
    }
}

void VXSettingsCell::rightSwitchClick()
{
    // The flip comes before the closure, because the page's closure reads the new state from the
    // switch it is given.
    rightSwitch_->setSelected(!rightSwitch_->selected());
    rightBtnSelected_ = !rightBtnSelected_;
    if (rightClickBlock_) {
        rightClickBlock_(rightSwitch_);
    }
}

// Also serves as the way to close the list from code: it flips the arrow and runs the click
// closure just as a real click does.
void VXSettingsCell::chooseLanBtnClick()
{
    if (rightChooseLanBtn_ != nullptr) {
        rightChooseLanBtn_->setSelected(!rightChooseLanBtn_->selected());
    }
    rightBtnSelected_ = !rightBtnSelected_;
    if (rightClickBlock_) {
        rightClickBlock_(nullptr);
    }
}

void VXSettingsCell::rightCheckVerBtnAction()
{
    // The button has no selected state here; only the row's flag changes, and the closure receives
    // the button itself.
    rightBtnSelected_ = !rightBtnSelected_;
    if (rightClickBlock_) {
        rightClickBlock_(rightCheckVerBtn_);
    }
}
