#pragma once

#include "devices/command/CommandTable.h"
#include "devices/command/FamilyNotices.h"

#include <QByteArrayView>

#include <optional>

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

// What a camera tells on a reply beside the reply's value: that it failed a write. Its only sign
// is 0x40 in byte 7, which any reply may carry: an acknowledgement's status, and also a value
// reply whose value happens to start with 0x40. A camera that failed a write is read again once
// the white-balance reply (command 11, the burst's last setting but one, in whichever group)
// arrives, so that reply is noticed too, marker or not.
struct WriteErrorNotice {
    // The reply carries the write-error marker.
    bool writeError = false;
    // The reply answers command 11 of any group: a pending write error is acted on now.
    bool endsWait = false;
    // The setting the reply answers and how (a value or an acknowledgement); no setting for a
    // reply the table has no row for.
    std::optional<Setting> setting;
    devices::ReplyKind kind = devices::ReplyKind::Value;
};

// The notice `report` (report id first) carries; std::nullopt for a reply with neither the marker
// nor command 11, and for a report too short to tell (fewer than 3 bytes; the marker needs 8).
std::optional<WriteErrorNotice> writeErrorNotice(QByteArrayView report);

} // namespace conference

// A conference session hands the notice out (devices::FamilySession<conference::Setting>::onNotice).
template <>
struct devices::FamilyNotices<conference::Setting> {
    using Notice = conference::WriteErrorNotice;
    static std::optional<Notice> read(QByteArrayView report) { return conference::writeErrorNotice(report); }
};
