/*
 * Lays out three tabs with a sliding underline and reports presses to a delegate. The constructor,
 * a resize and a press all go through layoutParts(), which measures the titles, asks tabFrames()
 * for a fit and then positions the underline. That function reads selectedIndex_ and pressedOnce_,
 * so both must be updated before it runs. The frame helpers work in fractions of a pixel, and
 * toPixels() rounds only at the end.
 */
#include "widgets/bar/VXSettingTabBar.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {
// Rounds the edges, not the width, so neighbouring tabs share an edge without gap or overlap. In a
// bar 100 wide the edges 0, 33.3, 66.6 and 99.9 become 0, 33, 67 and 100, giving widths of 33, 34
// and 33.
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
            titles[index], VXColor::colorWithHex(kTitleColor), VXColor::colorWithHex(kSelectedTitleColor),
            [this](VXButton* sender) { buttonPressed(sender); }, this);
        button->setFont(VXFont::systemFont(kTitlePixelSize));
        button->setProperty("tag", index);
        button->setAccessibleKind(VXButton::AccessibleKind::Tab);
        buttons_[static_cast<std::size_t>(index)] = button;
        titles_[static_cast<std::size_t>(index)] = titles[index];
    }
    // Sets the flag directly instead of calling buttonPressed(), so pressedOnce_ stays false and
    // the underline starts 1 high.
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

std::array<QRectF, 3> VXSettingTabBar::tabFrames(const std::array<qreal, 3>& titleWidths, QSizeF barSize)
{
    std::array<QRectF, 3> frames{};
    bool thirdsHold = true;
    qreal needed = 0;
    for (int index = 0; index < 3; ++index) {
        const qreal tab = titleWidths[static_cast<std::size_t>(index)] + 2 * kTitleInset;
        // The loop runs on after a title fails, because needed must cover all three.
        thirdsHold = thirdsHold && tab <= tabFrame(index, barSize).width();
        needed += tab;
    }
    if (thirdsHold) {
        for (int index = 0; index < 3; ++index) {
            frames[static_cast<std::size_t>(index)] = tabFrame(index, barSize);
        }
        return frames;
    }
    const qreal room = barSize.width() * 0.999;
    if (needed > room) {
        // Default rectangles are empty, which is how layoutParts() recognises that this font size
        // does not fit.
        return {};
    }
    // For a bar of 300 and titles of 50, 60 and 110, the tabs need 58 + 68 + 118 = 244. The 110
    // title exceeds its third of 99.9, so the remaining 55.7 is split into about 18.6 each, giving
    // roughly 76.6, 86.6 and 136.6.
    const qreal share = (room - needed) / 3;
    qreal left = 0;
    for (int index = 0; index < 3; ++index) {
        const qreal width = titleWidths[static_cast<std::size_t>(index)] + 2 * kTitleInset + share;
        frames[static_cast<std::size_t>(index)] = QRectF(left, 0, width, barSize.height());
        left += width;
    }
    return frames;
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
    // Set even when this tab was already selected, so pressing it again leaves it on.
    sender->setSelected(true);
    selectedIndex_ = tag;
    pressedOnce_ = true;
    layoutParts();
    // Told last, so the delegate already sees the new selectedIndex() and layout.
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
    // One size for the three titles, in every language; the tabs make room for the titles rather
    // than the titles shrink. Only a bar too narrow for that gives up size, the three alike.
    QFont font = buttons_[0]->font();
    std::array<QRectF, 3> frames{};
    // Each pass starts again from the full size, so a bar that grows wider gets its larger titles
    // back.
    for (int pixels = kTitlePixelSize; pixels >= kSmallestTitlePixelSize; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        std::array<qreal, 3> widths{};
        for (std::size_t index = 0; index < 3; ++index) {
            widths[index] = metrics.horizontalAdvance(titles_[index]);
        }
        frames = tabFrames(widths, barSize);
        if (!frames[0].isEmpty() || pixels == kSmallestTitlePixelSize) {
            break;
        }
    }
    for (int index = 0; index < 3; ++index) {
        // If even the smallest size does not fit, the tabs fall back to plain thirds at that size.
        const QRectF frame = frames[0].isEmpty() ? tabFrame(index, barSize) : frames[static_cast<std::size_t>(index)];
        VXButton* button = buttons_[static_cast<std::size_t>(index)];
        button->setGeometry(toPixels(frame));
        button->setFont(font);
    }
    const QRect selected = buttons_[static_cast<std::size_t>(selectedIndex_)]->geometry();
    // Built from the button's rounded geometry so the two line up exactly. As a QRectF its bottom
    // is top plus height, without the one-pixel offset of QRect::bottom().
    sliderView_->setGeometry(toPixels(underlineFrame(QRectF(selected), pressedOnce_)));
    sliderView_->raise();
}
