#pragma once

#include "devices/command/CommandTable.h"

// The settings of the conference cameras and the newer webcams that share their protocol
// (VXKJ1Device): 32-byte output reports 7, replies in the same frame.
namespace conference {

enum class Setting : devices::SettingId {
    // Camera settings (group 6).
    Brightness,
    Contrast,
    Saturation,
    Whitebalance,
    AntiFlicker,
    Exposure,
    Hdr,
    ExposureMode,
    VideoFilter,
    Sharpness,
    WhitebalanceMode,
    ZoomValue,
    HorizontalFlip,
    VerticalFlip,
    ShotMode,
    ShotDirection,
    AutoFraming,
    SpeechSeparation,
    CameraAngle,
    CameraDisabled,
    Sensitivity,
    PanoramicFrame,
    VideoNoiseReduction,
    AutoFlip,
    AutoPowerOn,
    FocusArea,
    CustomMode,
    WhiteBalanceLock,
    ExposureLock,
    FocusLock,
    MoveUp,
    MoveDown,
    MoveLeft,
    MoveRight,
    ResetZoom,
    SetupHid,
    DefaultPowerLine,
    CameraEvent,
    // Metering (group 11) and the audio settings (group 2).
    Metering,
    NoiseReduction,
    MicrophoneSilence,
    // Device (group 2).
    Mac,
    Version,
    SerialNumber,
    Reset,
    // Access-point link (group 11), linked cameras (group 12), host notice (group 0xF0).
    AccessPointMode,
    DeviceName,
    WifiName,
    WifiMessage,
    DeviceList,
    PeerStatus,
    DeviceMacAddress,
    Disconnect,
    QlxView,
    QlxAllStatus,
    QlxControl,
    NoticeDevice,
    // Upgrade (group 3).
    UpgradeBegin,
    UpgradeComplete,
    UpgradeEnd,
    DownloadStatus,
    UpgradeMode,
    Md5,
    UpgradeId,
    // A reply of the upgrade only.
    UpgradeState,
};
using enum Setting;

const devices::CommandTable& commands();

} // namespace conference
