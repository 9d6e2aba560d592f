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

// The table of most of these cameras: their switches and modes answer in the byte after the data
// byte.
const devices::CommandTable& commands();
// The same settings for the models that answer their flip queries in the data byte itself (byte 7),
// as their camera-functions panel reads them (ProductFlag::kFlipsInDataByte).
const devices::CommandTable& dataByteFlipCommands();

} // namespace webcam
