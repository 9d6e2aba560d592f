/*
 * Recolours the highlight role in a progress bar's palette, dropping the colour's alpha; a null
 * bar is ignored.
 */
#include "widgets/extensions/VXProgressTint.h"

#include <QProgressBar>

void VXProgressTint::setCustomColor(QProgressBar* indicator, const QColor& color)
{
    if (!indicator) {
        return;
    }
    QPalette palette = indicator->palette();
    palette.setColor(QPalette::Highlight, QColor(color.red(), color.green(), color.blue()));
    indicator->setPalette(palette);
}
