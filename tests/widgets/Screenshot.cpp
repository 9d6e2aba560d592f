#include "widgets/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace widgettest {

QString saveScreenshot(const QImage& image, const QString& name)
{
    const QString root = qEnvironmentVariable("KESTROVA_SOURCE_DIR");
    if (root.isEmpty()) {
        return {};
    }
    const QString folder = root + QStringLiteral("/build/screenshots");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return image.save(path) ? path : QString();
}

QImage grabWithPopovers(QWidget* window)
{
    QImage base = window->grab().toImage();
    QPainter painter(&base);
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || !(top->windowFlags() & Qt::ToolTip)) {
            continue;
        }
        painter.drawPixmap(top->geometry().topLeft() - origin, top->grab());
    }
    painter.end();
    return base;
}

QImage render(QWidget* widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor pixelAt(const QImage& image, QPointF logicalPoint)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(std::floor(logicalPoint.x() * ratio)),
                            static_cast<int>(std::floor(logicalPoint.y() * ratio)));
}

} // namespace widgettest
