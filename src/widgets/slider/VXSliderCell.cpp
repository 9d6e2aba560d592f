/*
 * Paints a slider from geometry and colours held as plain fields. A value first becomes a ratio,
 * and that one number sets both the coloured part's width and the knob's position. Colours are
 * resolved at each drawing, so a changed field shows at the next paint. Drawing the bar leaves the
 * cell unchanged, while drawing the knob also records where it went.
 */
#include "widgets/slider/VXSliderCell.h"

#include "widgets/extensions/VXColor.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
QColor orDefault(const QColor& color, std::uint32_t hex)
{
    return color.isValid() ? color : VXColor::colorWithHex(hex);
}

// Rounds to the nearest whole point in single precision, halves away from zero.
qreal roundPoint(double value)
{
    return static_cast<qreal>(std::round(static_cast<float>(value)));
}
} // namespace

VXSliderCell::VXSliderCell(QSizeF knob, QSizeF min, const QColor& minColour, QSizeF max, const QColor& maxColour)
    : knobSize(knob), minSize(min), maxSize(max), minColor(minColour), maxColor(maxColour)
{
}

VXSliderCell::VXSliderCell(QSizeF knob, QSizeF min, QSizeF max) : knobSize(knob), minSize(min), maxSize(max) {}

void VXSliderCell::setEnableColor(const QColor& a, const QColor& b, const QColor& c, const QColor& d)
{
    maxColor = a;
    minColor = b;
    knodFillColor = c;
    knodStrokeColor = d;
}

void VXSliderCell::setDisableColor(const QColor& a, const QColor& b, const QColor& c, const QColor& d)
{
    disableMaxColor = a;
    disableMinColor = b;
    disableKnodFillColor = c;
    disableKnodStrokeColor = d;
}

VXSliderCell::Colours VXSliderCell::coloursFor(bool enabled) const
{
    if (enabled) {
        return {orDefault(maxColor, 0xE5E5E5), orDefault(minColor, 0x2D9DFF), orDefault(knodFillColor, 0xFFFFFF),
                orDefault(knodStrokeColor, 0x2D9DFF)};
    }
    return {orDefault(disableMaxColor, 0xE5E5E5), orDefault(disableMinColor, 0xAFD8FE),
            orDefault(disableKnodFillColor, 0xFFFFFF), orDefault(disableKnodStrokeColor, 0xAFD8FE)};
}

double VXSliderCell::ratio(double value, double minimum, double maximum)
{
    // An empty range would divide by zero. The result is not clamped: 15 in 10 to 20 gives 0.5,
    // but 25 gives 1.5.
    if (maximum == minimum) {
        return 0;
    }
    return (value - minimum) / (maximum - minimum);
}

QRectF VXSliderCell::barRect(QSizeF size) const
{
    const qreal height = maxSize.height();
    return {5, (size.height() - height) / 2, size.width() - 10, height};
}

double VXSliderCell::filledWidth(double ratio, double controlWidth)
{
    return ratio * (controlWidth - 10);
}

QRectF VXSliderCell::knobRect(QSizeF bounds, double ratio) const
{
    // The knob travels its own width less than the control. With a 20 wide knob in 200 at ratio
    // 0.5, x is 90 and the centre 100, where the coloured part also ends (5 + 95).
    const qreal x = roundPoint(ratio * (bounds.width() - knobSize.width()));
    const qreal y = roundPoint((bounds.height() - knobSize.height()) * 0.5);
    return {x, y, knobSize.width(), knobSize.height()};
}

QRectF VXSliderCell::knobOval(const QRectF& knob) const
{
    // Whatever the rectangle's size, the oval comes out at knobSize less 4, centred in it; a 20
    // wide knob gives 16.
    const qreal dx = (knob.width() - knobSize.width() + 4) / 2;
    const qreal dy = (knob.height() - knobSize.height() + 4) / 2;
    return knob.adjusted(dx, dy, -dx, -dy);
}

void VXSliderCell::drawBar(QPainter& painter, const QRectF& bar, double ratio, double controlWidth, bool enabled) const
{
    const Colours colours = coloursFor(enabled);
    const qreal maxH = maxSize.height();
    painter.fillRect(QRectF(bar.x(), bar.y(), bar.width(), maxH), colours.track);
    QPainterPath rightEnd;
    rightEnd.addEllipse(QRectF(bar.width(), bar.y(), maxH, maxH));
    painter.fillPath(rightEnd, colours.track);

    const qreal minH = minSize.height();
    // A ratio below 0, or a control narrower than 10, would give a negative width.
    const qreal filled = std::max(0.0, filledWidth(ratio, controlWidth));
    painter.fillRect(QRectF(bar.x(), bar.y(), filled, minH), colours.part);
    QPainterPath leftEnd;
    leftEnd.addEllipse(QRectF(bar.x() - minH / 2, bar.y(), minH, minH));
    painter.fillPath(leftEnd, colours.part);
}

void VXSliderCell::drawKnob(QPainter& painter, const QRectF& knob, bool enabled)
{
    const Colours colours = coloursFor(enabled);
    // Keeps the oval, not the whole knob rectangle; it stays empty until the first drawing.
    currentKnobRect = knobOval(knob);
    QPainterPath oval;
    oval.addEllipse(currentKnobRect);
    // The 4 wide stroke straddles the oval's edge, and the fill then covers its inner half,
    // leaving the 2-point ring. Filling first would show all 4.
    painter.strokePath(oval, QPen(colours.knobStroke, 4));
    painter.fillPath(oval, colours.knobFill);
}
