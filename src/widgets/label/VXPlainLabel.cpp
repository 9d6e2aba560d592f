/*
 * Fixes a QLabel's format, font and colour at construction; the colour goes in as the palette's
 * WindowText role.
 */
#include "widgets/label/VXPlainLabel.h"

VXPlainLabel::VXPlainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QLabel(text.isNull() ? QStringLiteral("") : text, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}
