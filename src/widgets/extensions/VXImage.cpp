#include "widgets/extensions/VXImage.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {
qreal renderRatio()
{
    return qApp ? std::max<qreal>(1.0, qApp->devicePixelRatio()) : 1.0;
}
}  // namespace

QString VXImage::pathForName(const QString& name)
{
    if (name.isEmpty()) {
        return {};
    }
    if (name.startsWith(QLatin1Char(':')) || name.startsWith(QLatin1Char('/'))) {
        return QFile::exists(name) ? name : QString();
    }
    for (const char* suffix : {".svg", ".png"}) {
        const QString path = QStringLiteral(":/images/") + name + QLatin1String(suffix);
        if (QFile::exists(path)) {
            return path;
        }
    }
    return {};
}

QSizeF VXImage::imageSize(const QString& name)
{
    const QString path = pathForName(name);
    if (path.isEmpty()) {
        return {};
    }
    if (path.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(path);
        return renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
    }
    QImageReader reader(path);
    return QSizeF(reader.size());
}

QPixmap VXImage::imageNamed(const QString& name)
{
    return imageNamed(name, imageSize(name));
}

QPixmap VXImage::imageNamed(const QString& name, QSizeF size)
{
    const QString path = pathForName(name);
    if (path.isEmpty() || size.width() <= 0 || size.height() <= 0) {
        return {};
    }
    const qreal ratio = renderRatio();
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(size.width() * ratio))),
                       std::max(1, static_cast<int>(std::ceil(size.height() * ratio))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (path.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid()) {
            return {};
        }
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    } else {
        QImage source(path);
        if (source.isNull()) {
            return {};
        }
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), source);
    }
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

QSizeF VXImage::autoSize(QSizeF imageSize, QSizeF box)
{
    if (imageSize.isEmpty() || box.isEmpty()) {
        return {};
    }
    const qreal ratio = std::max(imageSize.width() / box.width(), imageSize.height() / box.height());
    return {imageSize.width() / ratio, imageSize.height() / ratio};
}

QSizeF VXImage::sizeForHeight(QSizeF imageSize, qreal height)
{
    if (imageSize.isEmpty()) {
        return {};
    }
    return {imageSize.width() * height / imageSize.height(), height};
}

QSizeF VXImage::sizeForWidth(QSizeF imageSize, qreal width)
{
    if (imageSize.isEmpty()) {
        return {};
    }
    return {width, imageSize.height() * width / imageSize.width()};
}

QPixmap VXImage::imageNamedAutoSize(const QString& name, QSizeF box)
{
    return imageNamed(name, autoSize(imageSize(name), box));
}

QPixmap VXImage::imageNamedHeight(const QString& name, qreal height)
{
    return imageNamed(name, sizeForHeight(imageSize(name), height));
}

QPixmap VXImage::imageNamedWidth(const QString& name, qreal width)
{
    return imageNamed(name, sizeForWidth(imageSize(name), width));
}

QSizeF VXImage::logicalSize(const QPixmap& pixmap)
{
    if (pixmap.isNull()) {
        return {};
    }
    return pixmap.deviceIndependentSize();
}
