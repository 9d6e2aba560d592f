#include "devices/conference/ConferenceCommands.h"

namespace conference {

namespace {

using devices::Encoding;
using devices::headerBytes;
using devices::ReplyLayout;

constexpr std::uint8_t kDevice = 2;
constexpr std::uint8_t kUpgrade = 3;
constexpr std::uint8_t kCamera = 6;
constexpr std::uint8_t kAccessPoint = 11;
constexpr std::uint8_t kLinkedCamera = 12;
constexpr std::uint8_t kHostNotice = 0xF0;

// Several set commands carry header bytes that do not match their data: the cameras' firmware
// expects exactly these bytes. Ranged replies carry value, default, minimum and maximum from
// byte 7; the exposure and white-balance modes answer in byte 8.
constexpr devices::SettingRow kRows[] = {
    {.setting = Brightness,
     .name = "brightness",
     .group = kCamera,
     .get = {1},
     .set = {2, Encoding::Word},
     .reply = {ReplyLayout::Ranged}},
    {.setting = Contrast,
     .name = "contrast",
     .group = kCamera,
     .get = {3},
     .set = {4, Encoding::Word},
     .reply = {ReplyLayout::Ranged}},
    {.setting = Saturation,
     .name = "saturation",
     .group = kCamera,
     .get = {7},
     .set = {8, Encoding::Word},
     .reply = {ReplyLayout::Ranged}},
    {.setting = Whitebalance,
     .name = "white-balance temperature",
     .group = kCamera,
     .get = {11},
     .set = {12, Encoding::Word},
     .reply = {ReplyLayout::Ranged}},
    // The power-line frequency goes without length bytes.
    {.setting = AntiFlicker,
     .name = "anti-flicker",
     .group = kCamera,
     .get = {15},
     .set = {16, Encoding::Byte, headerBytes(0, 0, 0, 0)},
     .reply = {ReplyLayout::Byte}},
    {.setting = Exposure,
     .name = "exposure",
     .group = kCamera,
     .get = {19},
     .set = {20, Encoding::Word},
     .reply = {ReplyLayout::Ranged}},
    {.setting = Hdr,
     .name = "HDR",
     .group = kCamera,
     .get = {29},
     .set = {30, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = ExposureMode,
     .name = "exposure mode",
     .group = kCamera,
     .get = {35},
     .set = {36, Encoding::ExposureFlag},
     .reply = {ReplyLayout::ExposureAfterByte}},
    {.setting = VideoFilter,
     .name = "video-filter preset",
     .group = kCamera,
     .get = {39},
     .set = {40, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    // Byte 6 stays 0 although two data bytes follow; the camera reads the value regardless.
    {.setting = Sharpness,
     .name = "sharpness",
     .group = kCamera,
     .get = {41},
     .set = {42, Encoding::Word, headerBytes(0, 2, 2, 0)},
     .reply = {ReplyLayout::Ranged}},
    {.setting = WhitebalanceMode,
     .name = "white-balance mode",
     .group = kCamera,
     .get = {43},
     .set = {44, Encoding::Flag, headerBytes(0, 0, 0, 0)},
     .reply = {ReplyLayout::FlagAfterByte}},
    // Byte 4 is 2, a total length of 0x0202: the camera expects exactly this header.
    {.setting = ZoomValue,
     .name = "zoom",
     .group = kCamera,
     .get = {47},
     .set = {48, Encoding::Word, headerBytes(0, 2, 2, 2)},
     .reply = {ReplyLayout::Ranged}},
    {.setting = HorizontalFlip,
     .name = "horizontal flip",
     .group = kCamera,
     .get = {51},
     .set = {52, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = VerticalFlip,
     .name = "vertical flip",
     .group = kCamera,
     .get = {53},
     .set = {54, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = ShotMode,
     .name = "shot mode",
     .group = kCamera,
     .get = {67},
     .set = {68, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    {.setting = ShotDirection,
     .name = "shot direction",
     .group = kCamera,
     .get = {69},
     .set = {70, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    {.setting = AutoFraming,
     .name = "auto framing",
     .group = kCamera,
     .get = {71},
     .set = {72, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    // Queried with 75 and set with 74.
    {.setting = SpeechSeparation,
     .name = "speech separation",
     .group = kCamera,
     .get = {75},
     .set = {74, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = CameraAngle,
     .name = "camera angle",
     .group = kCamera,
     .get = {76},
     .set = {77, Encoding::Word},
     .reply = {ReplyLayout::Word}},
    {.setting = CameraDisabled,
     .name = "camera disabled",
     .group = kCamera,
     .get = {79},
     .set = {80, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = Sensitivity,
     .name = "sensitivity",
     .group = kCamera,
     .get = {81},
     .set = {82, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    // The panoramic frame is on when the camera reads 0.
    {.setting = PanoramicFrame,
     .name = "panoramic frame",
     .group = kCamera,
     .get = {83},
     .set = {84, Encoding::InvertedFlag},
     .reply = {ReplyLayout::InvertedFlag}},
    {.setting = VideoNoiseReduction,
     .name = "video noise reduction",
     .group = kCamera,
     .get = {85},
     .set = {86, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    // Queried with 92 and set with 91, without length bytes.
    {.setting = AutoFlip,
     .name = "auto flip",
     .group = kCamera,
     .get = {92},
     .set = {91, Encoding::Byte, headerBytes(0, 0, 0, 0)},
     .reply = {ReplyLayout::Byte}},
    // The camera counts the auto power-on setting from 1; the reply is its own count.
    {.setting = AutoPowerOn,
     .name = "auto power-on",
     .group = kCamera,
     .get = {93},
     .set = {94, Encoding::BytePlusOne},
     .reply = {ReplyLayout::Byte}},
    {.setting = FocusArea,
     .name = "focus area",
     .group = kCamera,
     .get = {96},
     .set = {97, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    {.setting = CustomMode,
     .name = "custom image mode",
     .group = kCamera,
     .get = {108},
     .set = {109, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = WhiteBalanceLock,
     .name = "white-balance lock",
     .group = kCamera,
     .get = {110},
     .set = {111, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = ExposureLock,
     .name = "exposure lock",
     .group = kCamera,
     .get = {112},
     .set = {113, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = FocusLock,
     .name = "focus lock",
     .group = kCamera,
     .get = {114},
     .set = {115, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = MoveUp, .name = "move up", .group = kCamera, .set = {57}},
    {.setting = MoveDown, .name = "move down", .group = kCamera, .set = {58}},
    {.setting = MoveLeft, .name = "move left", .group = kCamera, .set = {59}},
    {.setting = MoveRight, .name = "move right", .group = kCamera, .set = {60}},
    {.setting = ResetZoom, .name = "reset zoom", .group = kCamera, .set = {66}},
    {.setting = SetupHid, .name = "HID set-up", .group = kCamera, .set = {78}},
    {.setting = DefaultPowerLine,
     .name = "default power-line frequency",
     .group = kCamera,
     .get = {98},
     .reply = {ReplyLayout::Byte}},
    // Sent by the camera when a state changes on the camera itself: the event code, a byte the
    // pages do not read, and the event's value.
    {.setting = CameraEvent, .name = "camera event", .group = kCamera, .get = {73}, .reply = {ReplyLayout::Fields, 3}},

    {.setting = Metering,
     .name = "metering",
     .group = kAccessPoint,
     .get = {15},
     .set = {16, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    {.setting = NoiseReduction,
     .name = "noise reduction",
     .group = kDevice,
     .get = {5},
     .set = {6, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = MicrophoneSilence,
     .name = "microphone mute",
     .group = kDevice,
     .get = {34},
     .set = {35, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},

    {.setting = Mac, .name = "MAC address", .group = kDevice, .get = {1}, .reply = {ReplyLayout::Fields, 6}},
    // Two firmware parts: the camera's and the Bluetooth firmware's. The QLX family keeps its
    // second part after them, in bytes 13-15 (the further bytes).
    {.setting = Version,
     .name = "firmware version",
     .group = kDevice,
     .get = {9},
     .reply = {ReplyLayout::Version, 6, 3}},
    {.setting = SerialNumber, .name = "serial number", .group = kDevice, .get = {18}, .reply = {ReplyLayout::Text}},
    {.setting = Reset, .name = "factory reset", .group = kDevice, .set = {20}},

    // The mode goes without length bytes.
    {.setting = AccessPointMode,
     .name = "access-point mode",
     .group = kAccessPoint,
     .get = {9},
     .set = {10, Encoding::Byte, headerBytes(0, 0, 0, 0)},
     .reply = {ReplyLayout::Flag}},
    {.setting = DeviceName, .name = "device name", .group = kAccessPoint, .get = {18}, .reply = {ReplyLayout::Report}},
    // The network name and password, in two packets the wrapper builds; never logged.
    {.setting = WifiName, .name = "network message", .group = kAccessPoint, .set = {6, Encoding::Data}},
    // The reply carries the network name and password: the page reads it and keeps it to itself.
    {.setting = WifiMessage,
     .name = "network information",
     .group = kLinkedCamera,
     .get = {1},
     .reply = {ReplyLayout::Report}},
    {.setting = DeviceList,
     .name = "linked cameras",
     .group = kLinkedCamera,
     .get = {16},
     .reply = {ReplyLayout::Report}},
    {.setting = PeerStatus,
     .name = "linked camera state",
     .group = kLinkedCamera,
     .get = {17},
     .reply = {ReplyLayout::Report}},
    // Get: a length byte and the camera's name.
    {.setting = DeviceMacAddress,
     .name = "linked camera address",
     .group = kLinkedCamera,
     .get = {2, Encoding::Data},
     .reply = {ReplyLayout::Report}},
    // A marker byte 1, a length byte and the camera's address.
    {.setting = Disconnect, .name = "disconnect", .group = kLinkedCamera, .set = {18, Encoding::Data}},
    // The switch and the six address bytes.
    {.setting = QlxView, .name = "linked camera view", .group = kLinkedCamera, .set = {3, Encoding::Data}},
    {.setting = QlxAllStatus,
     .name = "linked camera states",
     .group = kLinkedCamera,
     .get = {34, Encoding::Data},
     .reply = {ReplyLayout::Report}},
    // The six address bytes and the control bytes, behind lengths that count hexadecimal digits.
    {.setting = QlxControl, .name = "linked camera control", .group = kLinkedCamera, .set = {33, Encoding::Data}},
    {.setting = NoticeDevice,
     .name = "host notice",
     .group = kHostNotice,
     .set = {0, Encoding::Byte, headerBytes(0, 0, 1, 1)}},

    // Begin: the mode and the file's length; end: the length and the mode behind a header of 4.
    // The camera answers the begin and the end with its status and the image they are about.
    {.setting = UpgradeBegin,
     .name = "upgrade begin",
     .group = kUpgrade,
     .set = {1, Encoding::Data},
     .reply = {ReplyLayout::StatusOfPart}},
    // Its status, and the image it is about.
    {.setting = UpgradeComplete,
     .name = "upgrade complete",
     .group = kUpgrade,
     .get = {3},
     .reply = {ReplyLayout::StatusOfPart}},
    {.setting = UpgradeEnd,
     .name = "upgrade end",
     .group = kUpgrade,
     .set = {5, Encoding::Data, headerBytes(0, 0, 4, 4)},
     .reply = {ReplyLayout::StatusOfPart}},
    // What the camera reports on its own while it takes an image: its state, a percentage and the
    // image (1 the dongle's).
    {.setting = UpgradeState,
     .name = "upgrade state",
     .group = kUpgrade,
     .get = {2},
     .reply = {ReplyLayout::Fields, 3}},
    // Byte 4 is 1 (a total length of 257): the camera expects exactly this header.
    {.setting = DownloadStatus,
     .name = "download status",
     .group = kUpgrade,
     .set = {6, Encoding::Byte, headerBytes(0, 1, 1, 1)}},
    {.setting = UpgradeMode, .name = "upgrade mode", .group = kUpgrade, .get = {7}, .reply = {ReplyLayout::Byte}},
    {.setting = Md5, .name = "firmware MD5", .group = kUpgrade, .set = {9, Encoding::Data}},
    {.setting = UpgradeId,
     .name = "upgrade id",
     .group = kUpgrade,
     .get = {11},
     .set = {10, Encoding::Long},
     .reply = {ReplyLayout::Fields, 4}},
};

constexpr devices::CommandTable kTable{"conference camera", devices::ReportFrame::Report7, 32, kRows};

} // namespace

const devices::CommandTable& commands()
{
    return kTable;
}

std::optional<WriteErrorNotice> writeErrorNotice(QByteArrayView report)
{
    constexpr int kCommandOffset = 2;
    constexpr int kMarkerOffset = 7;
    constexpr std::uint8_t kRereadAfterErrorCommand = 11;
    if (report.size() <= kCommandOffset) return std::nullopt;
    WriteErrorNotice notice;
    notice.writeError = report.size() > kMarkerOffset &&
                        static_cast<std::uint8_t>(report[kMarkerOffset]) == devices::Acknowledgement::kWriteError;
    notice.endsWait = static_cast<std::uint8_t>(report[kCommandOffset]) == kRereadAfterErrorCommand;
    if (!notice.writeError && !notice.endsWait) return std::nullopt;
    if (const std::optional<devices::CommandTable::Answer> answer = kTable.answering(report)) {
        notice.setting = static_cast<Setting>(answer->row->setting.id());
        notice.kind = answer->kind;
    }
    return notice;
}

} // namespace conference
