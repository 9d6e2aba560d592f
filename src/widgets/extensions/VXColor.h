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

    // The grey of body text that stays readable: 5.4:1 on white, 4.9:1 on the pages' 0xF4F5F7 (the
    // 4.5:1 of WCAG 2 for text), where the light grey 0xB6B6B6 reaches only 2.0:1 and 1.9:1.
    static inline constexpr std::uint32_t kBodyTextGrey = 0x666B6E;
};
