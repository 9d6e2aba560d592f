#include "shell/help/VXHelpTab.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {
// The titles and their underline in the body grey: the light 0xB6B6B6 read at 1.9:1 on the page's
// 0xF4F5F7.
const QColor kGrey = VXColor::colorWithHex(VXColor::kBodyTextGrey);
constexpr int kUnderlineRaise = 2;
// Room a tab button keeps on each side of its title.
constexpr int kTitlePadding = 10;
} // namespace

VXHelpTab::VXHelpTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("helpTab"));
}

void VXHelpTab::setup()
{
    for (int index = 0; index < kButtonCount; ++index) {
        VXButton* button = VXButton::switchWithColor(
            VXLocalized(kTitleKeys[index]), kGrey, kGrey, [this](VXButton* sender) { buttonPressed(sender); }, this);
        button->setFont(VXFont::systemFont(18));
        button->setProperty("tag", index);
        buttons_.append(button);
    }
    buttons_.first()->setSelected(true);
    sliderView_ = new QWidget(this);
    sliderView_->setObjectName(QStringLiteral("underline"));
    sliderView_->setAutoFillBackground(true);
    QPalette palette = sliderView_->palette();
    palette.setColor(QPalette::Window, kGrey);
    sliderView_->setPalette(palette);
    layoutParts();
}

int VXHelpTab::selectedIndex() const
{
    for (VXButton* button : buttons_) {
        if (button->selected()) {
            return button->property("tag").toInt();
        }
    }
    return -1;
}

void VXHelpTab::buttonPressed(VXButton* button)
{
    for (VXButton* other : buttons_) {
        other->setSelected(other == button);
    }
    underlineIndex_ = static_cast<int>(buttons_.indexOf(button));
    underlineHeight_ = 2;
    layoutParts();
    if (VXHelpTabDelegate* listener = delegate_.get()) {
        listener->helpTabSelectedIndex(button->property("tag").toInt());
    }
}

int VXHelpTab::titleWidth(int index) const
{
    const VXButton* button = buttons_.at(index);
    return static_cast<int>(std::ceil(QFontMetricsF(button->font()).horizontalAdvance(button->text()))) +
           2 * kTitlePadding;
}

int VXHelpTab::widthForTitles() const
{
    int total = 0;
    int widest = 0;
    for (int index = 0; index < buttons_.size(); ++index) {
        total += titleWidth(index);
        widest = std::max(widest, titleWidth(index));
    }
    // Quarters when the widest title fits a quarter of the row, else each button its own title.
    return std::min(total + kButtonCount * kTitlePadding, widest * kButtonCount);
}

void VXHelpTab::layoutParts()
{
    const int buttonWidth = width() / kButtonCount;
    bool quarters = true;
    int total = 0;
    for (int index = 0; index < buttons_.size(); ++index) {
        quarters = quarters && titleWidth(index) <= buttonWidth;
        total += titleWidth(index);
    }
    // A row too narrow for its titles in quarters (a long translation in a small window) gives
    // each button its title's width and shares out what is left.
    const bool byTitles = !quarters && total <= width() && !buttons_.isEmpty();
    const int extra = byTitles ? (width() - total) / static_cast<int>(buttons_.size()) : 0;
    int left = 0;
    for (int index = 0; index < buttons_.size(); ++index) {
        const int each = byTitles ? titleWidth(index) + extra : buttonWidth;
        buttons_.at(index)->setGeometry(left, 0, each, height());
        left += each;
    }
    if (sliderView_ != nullptr && underlineIndex_ >= 0 && underlineIndex_ < buttons_.size()) {
        const QRect under = buttons_.at(underlineIndex_)->geometry();
        sliderView_->setGeometry(under.x(), under.bottom() + 1 - kUnderlineRaise, under.width(), underlineHeight_);
        sliderView_->raise();
    }
}

void VXHelpTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}
