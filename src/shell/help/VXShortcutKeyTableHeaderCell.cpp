#include "shell/help/VXShortcutKeyTableHeaderCell.h"

#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <QFontMetricsF>
#include <QPainter>

VXShortcutKeyTableHeaderCell::VXShortcutKeyTableHeaderCell(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

QPointF VXShortcutKeyTableHeaderCell::titleOrigin(const QRectF& frame, QSizeF textSize)
{
    return {frame.x() + frame.width() / 2 - textSize.width() / 2,
            frame.y() + frame.height() / 2 - textSize.height() / 2};
}

void VXShortcutKeyTableHeaderCell::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, VXColor::colorWithHex(0x404040));
    const QString title = model() != nullptr ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const QFont font = VXFont::systemFont(16);
    const QFontMetricsF metrics(font);
    const QSizeF textSize(metrics.horizontalAdvance(title), metrics.height());
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(QRectF(titleOrigin(QRectF(rect), textSize), textSize), Qt::AlignLeft | Qt::AlignTop, title);
    painter->restore();
}
