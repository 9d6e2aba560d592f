/*
 * Turns capture presets, media subtypes and USB camera ids into text.
 */
#include "platform/capture/CaptureTypes.h"
#include "platform/capture/CaptureDevice.h"

namespace platform {

QString capturePresetName(CapturePreset preset)
{
    switch (preset) {
        case CapturePreset::High:
            return QStringLiteral("high");
        case CapturePreset::Low:
            return QStringLiteral("low");
        case CapturePreset::Preset1280x720:
            return QStringLiteral("1280x720");
        case CapturePreset::Preset1920x1080:
            return QStringLiteral("1920x1080");
    }
    // Reached only by a value outside the cases above, and gives a null string.
    return {};
}

QString captureSubtypeText(std::uint32_t mediaSubtype)
{
    QString text;
    // Takes the highest byte first, so 0x59555932 becomes "YUY2".
    for (int shift = 24; shift >= 0; shift -= 8) {
        text += QLatin1Char(static_cast<char>((mediaSubtype >> shift) & 0xFF));
    }
    return text;
}

QString captureUniqueID(std::uint32_t locationId, std::uint16_t vendorId, std::uint16_t productId)
{
    // Vendor and product are zero-filled to four digits, so the last eight digits are always
    // theirs: 0x14200000, 0x12ab and 0x00cd give "0x1420000012ab00cd".
    return QStringLiteral("0x%1%2%3")
        .arg(static_cast<qulonglong>(locationId), 0, 16)
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char('0'));
}

} // namespace platform
