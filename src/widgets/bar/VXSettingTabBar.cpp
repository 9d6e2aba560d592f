#include "widgets/bar/VXSettingTabBar.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <algorithm>
#include <cmath>

namespace {
QRect toPixels(const QRectF& frame)
{
    const int left = static_cast<int>(std::lround(frame.left()));
    const int top = static_cast<int>(std::lround(frame.top()));
    const int right = static_cast<int>(std::lround(frame.right()));
    const int bottom = static_cast<int>(std::lround(frame.bottom()));
    return {left, top, right - left, bottom - top};
}
} // namespace

VXSettingTabBar::VXSettingTabBar(QWidget* parent) : QWidget(parent)
{
    const QString titles[] = {VXLocalized("Camera"), VXLocalized("Video"), VXLocalized("Settings")};
    for (int index = 0; index < 3; ++index) {
        VXButton* button = VXButton::switchWithColor(
            titles[index], VXColor::colorWithHex(0x575757), VXColor::colorWithHex(0xFFFFFF),
            [this](VXButton* sender) { buttonPressed(sender); }, this);
        button->setFont(VXFont::systemFont(18));
        button->setProperty("tag", index);
        buttons_[static_cast<std::size_t>(index)] = button;
        titles_[static_cast<std::size_t>(index)] = titles[index];
    }
    buttons_[0]->setSelected(true);
    sliderView_ = new QWidget(this);
    sliderView_->setAutoFillBackground(true);
    QPalette palette = sliderView_->palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(0xFFFFFF));
    sliderView_->setPalette(palette);
    layoutParts();
}

QRectF VXSettingTabBar::tabFrame(int index, QSizeF barSize)
{
    const qreal width = barSize.width() * 0.333;
    return {index * width, 0, width, barSize.height()};
}

QRectF VXSettingTabBar::underlineFrame(const QRectF& tab, bool pressed)
{
    const qreal height = pressed ? 2 : 1;
    return {tab.left(), tab.bottom() - height, tab.width(), height};
}

void VXSettingTabBar::buttonPressed(VXButton* sender)
{
    const int tag = sender->property("tag").toInt();
    for (VXButton* button : buttons_) {
        if (button->property("tag").toInt() != tag) {
            button->setSelected(false);
        }
    }
    sender->setSelected(true);
    selectedIndex_ = tag;
    pressedOnce_ = true;
    layoutParts();
    if (VXSettingTabBarDelegate* delegate = delegate_.get()) {
        delegate->settingTabBarSelectedIndex(tag);
    }
}

void VXSettingTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VXSettingTabBar::layoutParts()
{
    const QSizeF barSize(size());
    // The three titles share one size: a long translation ("Einstellungen") gives up a little of
    // it rather than be cut, and the other two follow, so that no tab reads smaller than its
    // neighbours.
    QFont font = buttons_[0]->font();
    font.setPixelSize(18);
    for (int index = 0; index < 3; ++index) {
        const QRect frame = toPixels(tabFrame(index, barSize));
        const QFont fitted =
            VXFont::fittedFont(font, titles_[static_cast<std::size_t>(index)], std::max(0, frame.width() - 8), 18, 12);
        if (fitted.pixelSize() < font.pixelSize()) {
            font = fitted;
        }
    }
    for (int index = 0; index < 3; ++index) {
        VXButton* button = buttons_[static_cast<std::size_t>(index)];
        button->setGeometry(toPixels(tabFrame(index, barSize)));
        button->setFont(font);
    }
    sliderView_->setGeometry(toPixels(underlineFrame(tabFrame(selectedIndex_, barSize), pressedOnce_)));
    sliderView_->raise();
}
