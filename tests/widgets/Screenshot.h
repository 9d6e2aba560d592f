#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace widgettest {

// Saves `image` as build/screenshots/<name>.png below the source folder, for people to look at.
// Returns the path written, or an empty string when the folder is not known.
QString saveScreenshot(const QImage& image, const QString& name);
// The widget and every visible top-level popover above it, composed as the screen shows them.
QImage grabWithPopovers(QWidget* window);
// The widget drawn on a transparent image (no window background), at the screen's pixel ratio.
QImage render(QWidget* widget);
// The colour at a logical point of an image grabbed at any device pixel ratio.
QColor pixelAt(const QImage& image, QPointF logicalPoint);
// The contrast of two colours by their relative luminance (1 to 21): 4.5 is what a text needs to
// be read on its ground.
double contrast(const QColor& a, const QColor& b);

} // namespace widgettest
