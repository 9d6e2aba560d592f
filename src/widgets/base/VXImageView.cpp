/*
 * Computes the fitted rectangle afresh at each paint, so resizing needs no stored geometry.
 */
#include "widgets/base/VXImageView.h"

#include "widgets/extensions/VXImage.h"

#include <QPainter>

VXImageView::VXImageView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

VXImageView::VXImageView(const QPixmap& image, QWidget* parent) : VXImageView(parent)
{
    image_ = image;
}

void VXImageView::setImage(const QPixmap& image)
{
    image_ = image;
    update();
}

QRectF VXImageView::imageRect() const
{
    if (image_.isNull() || width() <= 0 || height() <= 0) {
        return {};
    }
    // A 200 x 100 image in a 100 x 100 view becomes 100 x 50, placed at (0, 25).
    const QSizeF shown = VXImage::logicalSize(image_).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return {QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown};
}

void VXImageView::paintEvent(QPaintEvent*)
{
    const QRectF target = imageRect();
    if (target.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The source rectangle is in the pixmap's own pixels, the target in widget coordinates.
    painter.drawPixmap(target, image_, QRectF(image_.rect()));
}
