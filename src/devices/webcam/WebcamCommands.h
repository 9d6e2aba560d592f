#pragma once

#include "devices/command/CommandTable.h"

// The settings of the webcams that speak the vendor HID camera protocol (VXWSeriesDevice): one
// 32-byte output report 7 each, replies in the same frame.
namespace webcam {

enum class Setting : devices::SettingId {
    Brightness,
    Contrast,
    Saturation,
    WhiteBalanceValue,
    PowerLineFrequency,
    FocusValue,
    ExposureValue,
    Resolution,
    FrameRate,
    Vision,
    Priority,
    Hdr,
    CameraMode,
    Name,
    ExposureMode,
    FocusMode,
    Filter,
    Sharpness,
    WhiteBalanceMode,
    ZoomMode,
    ZoomValue,
    Watermask,
    HorizontalFlip,
    VerticalFlip,
    Protection,
    NoiseReduction,
    Hvb,
    MoveTop,
    MoveBottom,
    MoveLeft,
    MoveRight,
    Version,
    SerialNumber,
    Reset,
    UpgradeBegin,
    UpgradeProgress,
    UpgradeResult,
    UpgradeVerify,
    UpgradeEnd,
};
using enum Setting;

const devices::CommandTable& commands();

} // namespace webcam
