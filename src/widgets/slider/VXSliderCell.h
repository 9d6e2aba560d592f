#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The painting of VXSlider: a thin track with a round right end, a coloured part from the minimum
// up to the value with a round left end, and a round knob with a 2-point ring. Each colour has a
// disabled twin; an absent (invalid) colour is replaced by its default at each drawing.
class VXSliderCell {
public:
    VXSliderCell() = default;
    VXSliderCell(QSizeF knobSize, QSizeF minSize, const QColor& minColor, QSizeF maxSize, const QColor& maxColor);
    VXSliderCell(QSizeF knobSize, QSizeF minSize, QSizeF maxSize);

    QSizeF knobSize;
    QSizeF minSize; // its height is the coloured part's
    QSizeF maxSize; // its height is the track's
    QColor minColor, maxColor, knodFillColor, knodStrokeColor;
    QColor disableMinColor, disableMaxColor, disableKnodFillColor, disableKnodStrokeColor;
    QRectF currentKnobRect;

    // a: track, b: coloured part, c: inside of the knob, d: ring.
    void setEnableColor(const QColor& a, const QColor& b, const QColor& c, const QColor& d);
    void setDisableColor(const QColor& a, const QColor& b, const QColor& c, const QColor& d);

    struct Colours {
        QColor track, part, knobFill, knobStroke;
    };
    Colours coloursFor(bool enabled) const;

    // (value − minimum) / (maximum − minimum); 0 for an empty range.
    static double ratio(double value, double minimum, double maximum);
    // The bar rectangle inside a control of `size`: 5 in from each side, the track's height,
    // vertically centred.
    QRectF barRect(QSizeF size) const;
    // The coloured part's width: ratio × (control width − 10).
    static double filledWidth(double ratio, double controlWidth);
    // The knob: x = round(ratio × (width − knob width)), vertically centred.
    QRectF knobRect(QSizeF bounds, double ratio) const;
    // The ring's oval inside a knob rectangle (2 in on each side).
    QRectF knobOval(const QRectF& knob) const;

    void drawBar(QPainter& painter, const QRectF& bar, double ratio, double controlWidth, bool enabled) const;
    void drawKnob(QPainter& painter, const QRectF& knob, bool enabled);
};
