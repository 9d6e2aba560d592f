#include "widgets/popup/VXPopUpItemView.h"

#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <QEvent>
#include <QVBoxLayout>

VXPopUpItemView::VXPopUpItemView(const QString& title, QWidget* parent) : QWidget(parent), title_(title)
{
    setFixedHeight(kRowHeight);
    const QColor text = VXColor::colorWithHex(0x000000, 0.85f);
    const QColor light = VXColor::colorWithHex(0xE9F4FF);
    button_ = VXButton::buttonWithHovor(
        title.isNull() ? QStringLiteral("") : title, text, text, VXColor::colorWithHex(0xFFFFFF), light,
        [this](VXButton*) { buttonClicked(); }, this);
    button_->setHighlightedColor(text);
    button_->setBgHighlightedColor(light);
    button_->setBgSelectedColor(light);
    button_->setSelectedColor(VXColor::colorWithHex(0x2D9DFF));
    button_->setFont(VXFont::systemFont(14, QFont::Normal));
    button_->setTitleContainLeft(22);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(button_);
}

VXPopUpItemView* VXPopUpItemView::viewWithTitle(const QString& title, QWidget* parent)
{
    return new VXPopUpItemView(title, parent);
}

void VXPopUpItemView::setTitle(const QString& title)
{
    title_ = title;
    button_->setNormalTitle(title);
    button_->setButtonTitle(title);
}

void VXPopUpItemView::itemSelected()
{
    if (!button_->selected()) {
        button_->setSelected(true);
        button_->setIsHovor(false);
        button_->update();
    }
}

void VXPopUpItemView::itemDeselected()
{
    if (button_->selected()) {
        button_->setSelected(false);
        button_->setIsHovor(false);
        button_->update();
    }
}

void VXPopUpItemView::setChooseHandler(std::function<void()> closeMenu, std::function<void()> choose)
{
    closeMenu_ = std::move(closeMenu);
    choose_ = std::move(choose);
}

void VXPopUpItemView::buttonClicked()
{
    if (closeMenu_) {
        closeMenu_();
    }
    if (button_->selected()) {
        return;
    }
    if (choose_) {
        choose_();
    }
    itemSelected();
}
