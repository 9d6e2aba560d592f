#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

// Small parts shared by the modal pop-ups.
namespace VXModalParts {

// A plain-text label (server texts never turn into rich text).
QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent);
// A 1-point line of colour `colour`.
QWidget* line(const QColor& colour, QWidget* parent);
// An image view scaling `image` proportionally into its frame.
QWidget* imageView(const QPixmap& image, QWidget* parent);

} // namespace VXModalParts
