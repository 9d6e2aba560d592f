/*
 * Turns 0xRRGGBB numbers and their text forms into colours; text is stripped to six digits, then
 * takes the numeric path.
 */
#include "widgets/extensions/VXColor.h"

QColor VXColor::colorWithHex(std::uint32_t hex, float alpha)
{
    // Bits above 23 are masked away, so opacity comes from `alpha` alone.
    const float red = static_cast<float>((hex >> 16) & 0xFF) / 255.0f;
    const float green = static_cast<float>((hex >> 8) & 0xFF) / 255.0f;
    const float blue = static_cast<float>(hex & 0xFF) / 255.0f;
    return QColor::fromRgbF(red, green, blue, alpha);
}

QColor VXColor::colorWithHexString(const QString& text)
{
    QString value = text.trimmed().toUpper();
    if (value.size() < 6) {
        return clearColor();
    }
    if (value.startsWith(QLatin1String("0X"))) {
        value.remove(0, 2);
    }
    if (value.startsWith(QLatin1Char('#'))) {
        value.remove(0, 1);
    }
    // Checked again without the prefix: "0xF4F5" passes the first test with six characters but
    // leaves four digits.
    if (value.size() != 6) {
        return clearColor();
    }
    bool ok = false;
    const std::uint32_t hex = value.toUInt(&ok, 16);
    if (!ok) {
        // A component that is not hexadecimal: the clear colour rather than a guess.
        return clearColor();
    }
    return colorWithHex(hex);
}
