/*
 * Sets the geometry of widgets in a column laid out by hand. Several functions read the position
 * of a widget placed earlier, so that widget must have its final geometry first. Labels that may
 * wrap go through fitLabel(), which picks one line or several; placeWrapped() and fitBeside() then
 * apply the size it returns. Nothing is kept between calls except in the widgets themselves.
 */
#include "widgets/rowkit/RowPlacement.h"

#include "widgets/extensions/VXImage.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/rowkit/RowKit.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace rowkit {

int bottomOf(const QWidget* widget)
{
    return widget->y() + widget->height();
}

void placeLabel(QLabel* label, int top)
{
    // A label the column wrapped on an earlier pass starts again from its one line.
    label->setWordWrap(false);
    const QSize natural = label->sizeHint();
    label->setGeometry(kMargin, top, natural.width(), natural.height());
}

void placeAtRight(QWidget* control, QSize size, const QWidget* centreOn, int columnWidth)
{
    const int centre = centreOn->y() + centreOn->height() / 2;
    // Halves are whole numbers: a centreOn at y 40 and 17 high has its centre at 48, so a control
    // 22 high gets its top at 37.
    control->setGeometry(columnWidth - kMargin - size.width(), centre - size.height() / 2, size.width(), size.height());
}

void placeToRight(QWidget* control, int left, int height, const QWidget* centreOn, int columnWidth)
{
    const int centre = centreOn->y() + centreOn->height() / 2;
    // A left edge past the right margin gives width 0, not a negative width.
    control->setGeometry(left, centre - height / 2, std::max(0, columnWidth - kMargin - left), height);
}

void placeAcross(QWidget* control, int top, int height, int columnWidth)
{
    control->setGeometry(kMargin, top, std::max(0, columnWidth - 2 * kMargin), height);
}

void keepNoPlace(std::initializer_list<QWidget*> parts)
{
    for (QWidget* part : parts) {
        if (part != nullptr && isHiddenRow(part)) part->setGeometry(part->x(), part->y(), 0, 0);
    }
}

QSize fitLabel(QLabel* label, int room)
{
    label->setWordWrap(false);
    const QSize natural = label->sizeHint();
    // With no positive room there is no width to wrap into, so the label stays on one line.
    if (natural.width() <= room || room <= 0) return natural;
    label->setWordWrap(true);
    // Word wrap has to be on before this call, because heightForWidth() depends on it.
    return {room, std::max(natural.height(), label->heightForWidth(room))};
}

int lineHeight(const QLabel* label)
{
    const int margins = label->contentsMargins().top() + label->contentsMargins().bottom() + 2 * label->margin();
    return QFontMetrics(label->font()).height() + margins;
}

void placeWrapped(QLabel* label, int top, int room)
{
    const QSize size = fitLabel(label, room);
    label->setGeometry(kMargin, top, size.width(), size.height());
}

void fitBeside(QLabel* label, QWidget* control, int gap, int fullWidth)
{
    // Both x positions must be set by now: a control at 200, a gap of 8 and a label at 20 leave
    // 172.
    const int room = std::max(0, control->x() - gap - label->x());
    if (widestWord(label) > room) {
        label->resize(fitLabel(label, fullWidth));
        // The label is resized first because the control's new top is taken from its bottom.
        control->move(control->x(), bottomOf(label) + kControlBelowGap);
        return;
    }
    label->resize(fitLabel(label, room));
}

int popUpWidth(const VXPopUpButton* popUp)
{
    const QFontMetricsF metrics(popUp->font());
    qreal widest = 0;
    for (int index = 0; index < popUp->numberOfItems(); ++index) {
        widest = std::max(widest, metrics.horizontalAdvance(popUp->itemTitleAt(index)));
    }
    const QSizeF arrow = popUp->positionImage().isNull() ? QSizeF() : VXImage::logicalSize(popUp->positionImage());
    // The title starts 8 in and ends 2 before the arrow, which stands 12 from the right edge.
    return static_cast<int>(std::ceil(widest)) + 8 + 2 + static_cast<int>(std::ceil(arrow.width())) + 12;
}

} // namespace rowkit
