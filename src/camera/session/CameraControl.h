#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The UVC controls the camera pages read and write, by type rather than by name, so that a
// misspelt control does not compile; controlName() maps each to the UVC layer's name in one table.
// Every one of them holds a single value but PanTilt, whose two fields a session moves with
// CameraSession::movePanTilt (a read of it gives no number).
namespace camera {

enum class Control : std::uint8_t {
    AutoExposureMode,
    ExposureTime,
    Focus,
    AutoFocus,
    Iris,
    Zoom,
    Roll,
    BacklightCompensation,
    Brightness,
    Contrast,
    PowerLineFrequency,
    Hue,
    Saturation,
    Sharpness,
    WhiteBalanceTemperature,
    AutoWhiteBalance,
    PanTilt,
};

// The control's name in the UVC layer (UVCController::controlWithName).
const char* controlName(Control control);

// A control as a camera session hands it to its handlers: the current value, and the limits the
// camera reported when the read asked for them (std::nullopt when not asked or not reported).
struct ControlValue {
    std::int64_t current = 0;
    std::optional<std::int64_t> minimum;
    std::optional<std::int64_t> maximum;
    std::optional<std::int64_t> defaultValue;
    // The UVC layer's text of the current value ("12", "true"); null when it could not be read.
    QString text;
    // False when the current value could not be read (a read that hands the range over anyway).
    bool currentRead = true;

    // (current − minimum) × 100 ÷ (maximum − minimum); 0 without a range or for an empty one.
    double percent() const;
};

// The number a value text of the UVC layer stands for: "true" and "yes" are 1, "false" and "no"
// are 0 (any case), otherwise the integer the text starts with (0 when none).
std::int64_t integerOfControlText(std::string_view text);

// The pan-tilt control's two fields.
struct PanTiltValue {
    std::int64_t pan = 0;
    std::int64_t tilt = 0;
    friend bool operator==(const PanTiltValue&, const PanTiltValue&) = default;
};

// The UVC layer's text of the pan-tilt control ("{pan=3600,tilt=-129600}") as its two fields;
// std::nullopt for any other shape.
std::optional<PanTiltValue> panTiltOfControlText(std::string_view text);
// The text the UVC layer scans into the pan-tilt control.
std::string controlTextOfPanTilt(const PanTiltValue& value);

} // namespace camera
