#include "pages/VXPopoverDeviceController.h"

#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

VXPopoverDeviceController::VXPopoverDeviceController(const QString& text, const QPixmap& icon, QWidget* parent)
    : VXBaseViewController(parent), text_(text), icon_(icon)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFixedSize(widthForText(text_), 186);
}

int VXPopoverDeviceController::widthForText(const QString& text)
{
    const qreal textWidth = QFontMetricsF(VXFont::systemFont(16)).horizontalAdvance(text);
    return static_cast<int>(std::ceil(std::max<qreal>(180.0, textWidth + 20.0)));
}

void VXPopoverDeviceController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(background, Qt::white);
    if (!icon_.isNull()) {
        const QRect pictureBox((width() - 124) / 2, 10, 124, 124);
        const QPixmap scaled =
            icon_.scaled(pictureBox.size() * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QSizeF logical = QSizeF(scaled.size()) / devicePixelRatioF();
        painter.drawPixmap(QRectF(pictureBox.x() + (124 - logical.width()) / 2,
                                  pictureBox.y() + (124 - logical.height()) / 2, logical.width(), logical.height()),
                           scaled, QRectF(scaled.rect()));
    }
    painter.setFont(VXFont::systemFont(16));
    painter.setPen(VXColor::colorWithHex(0x282D30));
    const qreal lineHeight = QFontMetricsF(painter.font()).height();
    painter.drawText(QRectF(4, height() - 25 - lineHeight, width() - 8, lineHeight), Qt::AlignCenter, text_);
}
