/*
 * Looks up a tab's name and a fixed message once, at construction, then paints the whole page by
 * hand from those strings and the tab number. No position is stored: each paint works the layout
 * out again from the current size, so a resize needs no handling of its own.
 */
#include "shell/home/VXPlaceholderPage.h"

#include "foundation/language/VXLanguageManager.h"
#include "shell/tabbar/VXTabBar.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXImage.h"

#include <QPainter>

VXPlaceholderPage::VXPlaceholderPage(int tab, QWidget* parent) : VXBaseViewController(parent), tab_(tab)
{
    title_ = VXLanguageManager::manager().localStringbyKey(QString::fromLatin1(VXTabBar::toolTipKey(tab)));
    message_ = VXLocalized("PageNotAvailableYet");
    setObjectName(QStringLiteral("placeholderPage%1").arg(tab));
}

void VXPlaceholderPage::paintEvent(QPaintEvent* event)
{
    VXBaseViewController::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    constexpr qreal kDisc = 88;
    // The block is 172 high: disc, gap, title, gap, message. On a page 572 high, top is 200, the
    // title starts at 316 and the message runs from 352 to 372, leaving 200 below. A page lower
    // than 172 gives a negative top and loses equal parts at both ends.
    const qreal blockHeight = kDisc + 28 + 26 + 10 + 20;
    const qreal top = (height() - blockHeight) / 2.0;
    const QRectF disc((width() - kDisc) / 2.0, top, kDisc, kDisc);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VXColor::colorWithHex(0xEEF4FF));
    painter.drawEllipse(disc);
    painter.setBrush(VXColor::colorWithHex(0x2D9DFF));
    painter.drawEllipse(disc.adjusted(12, 12, -12, -12));
    const QPixmap icon = VXImage::imageNamed(QLatin1String(VXTabBar::selectedImageName(tab_)), QSizeF(32, 32));
    // Without an image for this tab the disc stays empty and the texts still appear.
    if (!icon.isNull()) {
        painter.drawPixmap(QRectF(disc.center().x() - 16, disc.center().y() - 16, 32, 32), icon, QRectF(icon.rect()));
    }

    QFont titleFont = font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(VXColor::colorWithHex(0x282D30));
    const QRectF titleRect(0, disc.bottom() + 28, width(), 26);
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter, title_);

    QFont messageFont = font();
    messageFont.setPixelSize(14);
    painter.setFont(messageFont);
    painter.setPen(VXColor::colorWithHex(0x556067));
    painter.drawText(QRectF(40, titleRect.bottom() + 10, width() - 80, 20), Qt::AlignHCenter | Qt::AlignVCenter,
                     message_);
}
