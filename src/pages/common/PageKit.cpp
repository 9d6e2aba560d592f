#include "pages/common/PageKit.h"

#include "widgets/extensions/VXColor.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace pagekit {

QLabel* label(QWidget* parent, const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    return label;
}

QWidget* separator(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(kSeparatorColor));
    line->setPalette(palette);
    return line;
}

} // namespace pagekit
