#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The small parts every device page builds its settings column from: a text in a font and colour
// with no background of its own, and the one-point separator between sections.
//
// Threads: main thread only.
namespace pagekit {

// The separator's colour.
inline constexpr unsigned kSeparatorColor = 0xF4F4F4;

QLabel* label(QWidget* parent, const QString& text, const QFont& font, const QColor& color);
// A widget filled with the separator colour; the page gives it its geometry (1 high).
QWidget* separator(QWidget* parent);

} // namespace pagekit
