/*
 * Turns widgets into images, writes them as PNG files and reads colours back from them for tests.
 * Grabbed and rendered images carry a device pixel ratio, which pixelAt() uses to turn a logical
 * point into a physical pixel, so a test need not know the screen's scaling.
 */
#include "widgets/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace widgettest {

QString saveScreenshot(const QImage& image, const QString& name)
{
    const QString root = qEnvironmentVariable("KESTROVA_SOURCE_DIR");
    if (root.isEmpty()) {
        return {};
    }
    const QString path = root + QStringLiteral("/build/screenshots/") + name + QStringLiteral(".png");
    // A name may hold a folder of its own ("q3/en-default-devices").
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A failed write gives the same empty string as an unset source folder.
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
        // A window at (50, 50) with a popover at (80, 120) gets it drawn at (30, 70).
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
    // A new QImage holds undefined pixels, which would show wherever the widget paints nothing.
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor pixelAt(const QImage& image, QPointF logicalPoint)
{
    const qreal ratio = image.devicePixelRatio();
    // At ratio 2, x = 97.5 reads pixel 195; at ratio 1, pixel 97.
    return image.pixelColor(static_cast<int>(std::floor(logicalPoint.x() * ratio)),
                            static_cast<int>(std::floor(logicalPoint.y() * ratio)));
}

double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21, and two equal colours give 1.
    return (lighter + 0.05) / (darker + 0.05);
}

} // namespace widgettest
