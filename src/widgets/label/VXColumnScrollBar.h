#pragma once

#include <QRgb>

class QScrollBar;

// The look of the scroll bar beside a settings column: a narrow grey thumb that moves down as the
// column scrolls down, over a clear track, without arrow buttons.
//
// The platform style draws the thumb in the palette's button colour and the track a shade darker.
// The pages paint their whole tree white, so the thumb turned white and the darker rest of the
// track read as the thumb: at the bottom while the column showed its top, and the other way round.
// A style of its own does not depend on the palette the bar inherits.
//
// Threads: main thread.
class VXColumnScrollBar {
public:
    static constexpr QRgb kThumbColor = 0xFFC2C7CC;
    static constexpr QRgb kThumbHoverColor = 0xFFA4AAB0;
    static constexpr int kWidth = 8;

    // Gives `bar` this look (vertical bars). The bar takes its own room beside the view.
    static void applyTo(QScrollBar* bar);
    // The same look, the bar laid over the view's right edge instead of beside it: the view keeps
    // its whole width, so content made for that width (a settings column with its right margin)
    // is not cut by the bar's room. For content whose right kWidth is margin.
    static void applyOver(QScrollBar* bar);
};
