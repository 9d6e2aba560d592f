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

    // Gives `bar` this look (vertical bars).
    static void applyTo(QScrollBar* bar);
};
