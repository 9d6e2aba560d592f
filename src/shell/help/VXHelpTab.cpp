#include "shell/help/VXHelpTab.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

namespace {
const QColor kGrey = VXColor::colorWithHex(0xB6B6B6);
constexpr int kUnderlineRaise = 2;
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

void VXHelpTab::layoutParts()
{
    const int buttonWidth = width() / kButtonCount;
    for (int index = 0; index < buttons_.size(); ++index) {
        buttons_.at(index)->setGeometry(index * buttonWidth, 0, buttonWidth, height());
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
