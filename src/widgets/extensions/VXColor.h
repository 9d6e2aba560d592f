#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

// Colours named by their 0xRRGGBB value, the way every page names its colours.
class VXColor {
public:
    // Red from bits 16–23, green 8–15, blue 0–7, each divided by 255 in single precision.
    static QColor colorWithHex(std::uint32_t hex, float alpha = 1.0f);
    // "#RRGGBB", "0XRRGGBB" or "RRGGBB" (any case, surrounding blanks ignored); the clear colour for
    // anything else.
    static QColor colorWithHexString(const QString& text);
    // The clear colour: black at alpha 0.
    static QColor clearColor() { return QColor(0, 0, 0, 0); }
};
