#include "camera/session/CameraControl.h"

#include <array>
#include <cctype>
#include <utility>

namespace camera {

namespace {

// The one table from a control to its name; in the order of the enumeration.
constexpr std::array<std::pair<Control, const char*>, 17> kControlNames = {{
    {Control::AutoExposureMode, "auto-exposure-mode"},
    {Control::ExposureTime, "exposure-time-abs"},
    {Control::Focus, "focus-abs"},
    {Control::AutoFocus, "auto-focus"},
    {Control::Iris, "iris-abs"},
    {Control::Zoom, "zoom-abs"},
    {Control::Roll, "roll-abs"},
    {Control::BacklightCompensation, "backlight-compensation"},
    {Control::Brightness, "brightness"},
    {Control::Contrast, "contrast"},
    {Control::PowerLineFrequency, "power-line-frequency"},
    {Control::Hue, "hue"},
    {Control::Saturation, "saturation"},
    {Control::Sharpness, "sharpness"},
    {Control::WhiteBalanceTemperature, "white-balance-temp"},
    {Control::AutoWhiteBalance, "auto-white-balance-temp"},
    {Control::PanTilt, "pan-tilt-abs"},
}};

constexpr bool inEnumerationOrder()
{
    for (std::size_t index = 0; index < kControlNames.size(); ++index) {
        if (static_cast<std::size_t>(kControlNames[index].first) != index) return false;
    }
    return true;
}
static_assert(inEnumerationOrder(), "controlName() looks a control up by its number");

bool equalsIgnoringCase(std::string_view text, std::string_view word)
{
    if (text.size() != word.size()) return false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (std::tolower(static_cast<unsigned char>(text[index])) != word[index]) return false;
    }
    return true;
}

} // namespace

const char* controlName(Control control)
{
    const auto index = static_cast<std::size_t>(control);
    return index < kControlNames.size() ? kControlNames[index].second : "";
}

double ControlValue::percent() const
{
    if (!minimum || !maximum || *maximum == *minimum) return 0;
    return static_cast<double>(current - *minimum) / static_cast<double>(*maximum - *minimum) * 100.0;
}

std::int64_t integerOfControlText(std::string_view text)
{
    if (equalsIgnoringCase(text, "true") || equalsIgnoringCase(text, "yes")) return 1;
    std::size_t index = 0;
    bool negative = false;
    if (index < text.size() && (text[index] == '-' || text[index] == '+')) {
        negative = text[index] == '-';
        ++index;
    }
    std::int64_t value = 0;
    for (; index < text.size() && std::isdigit(static_cast<unsigned char>(text[index])) != 0; ++index) {
        // A text longer than any control's value stops growing the number rather than overflow it.
        if (value > (INT64_MAX - 9) / 10) break;
        value = value * 10 + (text[index] - '0');
    }
    return negative ? -value : value;
}

namespace {

// The number after `prefix` at the start of `text`, up to `end`; std::nullopt when the text has
// another shape. The number keeps the UVC layer's leading-integer reading (a sign, then digits).
std::optional<std::int64_t> fieldAfter(std::string_view text, std::string_view prefix)
{
    if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
    return integerOfControlText(text.substr(prefix.size()));
}

} // namespace

std::optional<PanTiltValue> panTiltOfControlText(std::string_view text)
{
    // Two parts split at the first comma; the second is everything after it.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto pan = fieldAfter(text.substr(0, comma), "{pan=");
    const auto tilt = fieldAfter(text.substr(comma + 1), "tilt=");
    if (!pan || !tilt) return std::nullopt;
    return PanTiltValue{*pan, *tilt};
}

std::string controlTextOfPanTilt(const PanTiltValue& value)
{
    return "{pan=" + std::to_string(value.pan) + ",tilt=" + std::to_string(value.tilt) + "}";
}

} // namespace camera
