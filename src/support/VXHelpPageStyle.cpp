/*
 * Gives a page its dark ground through the palette's Window role, which auto-fill paints, with
 * style-sheet background painting switched off.
 */
#include "support/VXHelpPageStyle.h"

#include "widgets/extensions/VXColor.h"

#include <QWidget>

namespace VXHelpPageStyle {

void applyBackground(QWidget* page)
{
    page->setAutoFillBackground(true);
    page->setAttribute(Qt::WA_StyledBackground, false);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(kBackground));
    page->setPalette(palette);
}

} // namespace VXHelpPageStyle
