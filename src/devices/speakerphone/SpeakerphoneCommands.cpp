#include "devices/speakerphone/SpeakerphoneCommands.h"

#include <QStringList>

namespace speakerphone {

namespace {

using devices::Encoding;
using devices::headerBytes;
using devices::ReplyLayout;
using devices::Transfer;

constexpr std::uint8_t kIdentity = 1;
constexpr std::uint8_t kSettings = 2;
constexpr std::uint8_t kUpgrade = 3;
constexpr std::uint8_t kStatus = 4;
constexpr std::uint8_t kDataRequest = 0xFA;

// Replies: switches are on when their byte is 1; the version carries two firmware parts.
constexpr devices::SettingRow kRows[] = {
    {.setting = Mac, .name = "MAC address", .group = kSettings, .get = {1}, .reply = {ReplyLayout::Fields, 6}},
    // Up to 50 bytes in one or two packets (the wrapper cuts them).
    {.setting = Name,
     .name = "Bluetooth name",
     .group = kSettings,
     .get = {3},
     .set = {4, Encoding::Text},
     .reply = {ReplyLayout::Text}},
    {.setting = NoiseReduction,
     .name = "noise reduction",
     .group = kSettings,
     .get = {5},
     .set = {6, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = StandbyTime,
     .name = "standby time",
     .group = kSettings,
     .get = {7},
     .set = {8, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    {.setting = Version,
     .name = "firmware version",
     .group = kSettings,
     .get = {9},
     .reply = {ReplyLayout::Version, 6}},
    // Get: the sound type; set: the sound type and the switch. Reply: the type, then the switch.
    {.setting = Sound,
     .name = "prompt sound",
     .group = kSettings,
     .get = {10, Encoding::Data},
     .set = {11, Encoding::Data},
     .reply = {ReplyLayout::SelectorFlag}},
    // Get: light 0 (all lights); set: the light (1, or 0 for all) and the switch.
    {.setting = Light,
     .name = "light",
     .group = kSettings,
     .get = {12, Encoding::Data},
     .set = {13, Encoding::Data},
     .reply = {ReplyLayout::SelectorFlag}},
    {.setting = HdCall,
     .name = "HD call",
     .group = kSettings,
     .get = {14},
     .set = {15, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = GainLevel,
     .name = "gain level",
     .group = kSettings,
     .get = {16},
     .set = {17, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    {.setting = SerialNumber,
     .name = "serial number",
     .group = kSettings,
     .get = {18},
     .set = {19, Encoding::Text},
     .reply = {ReplyLayout::Text}},
    {.setting = Reset, .name = "factory reset", .group = kSettings, .set = {20}},
    {.setting = PickupPattern,
     .name = "pickup pattern",
     .group = kSettings,
     .get = {21},
     .set = {22, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    {.setting = ConnectBack,
     .name = "automatic reconnection",
     .group = kSettings,
     .get = {23},
     .set = {24, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = BluetoothSwitch,
     .name = "Bluetooth",
     .group = kSettings,
     .get = {25},
     .set = {26, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = PlayNoiseReduction,
     .name = "playback noise reduction",
     .group = kSettings,
     .get = {27},
     .set = {28, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    // The device's UUID is the reply as received.
    {.setting = Uuid, .name = "UUID", .group = kIdentity, .get = {8}, .reply = {ReplyLayout::Report}},
    {.setting = MicNumbers, .name = "microphone count", .group = kStatus, .get = {11}, .reply = {ReplyLayout::Byte}},
    {.setting = BatteryAndMicStatus,
     .name = "battery and microphone status",
     .group = kStatus,
     .get = {12},
     .reply = {ReplyLayout::Report}},
    {.setting = UpgradeSwitchOn, .name = "upgrade switch 0", .group = kStatus, .set = {7}},
    {.setting = UpgradeSwitchOff, .name = "upgrade switch 1", .group = kStatus, .set = {8}},
    // The upgrade start is a feature report: the upgrade type, and for the typed start the
    // file's length after it behind length fields that say 1 (the wrapper gives that header).
    // The device answers the start with its status and the part it starts (the switch to the
    // block transfer's mode: the status and the mode).
    {.setting = UpgradeStart,
     .name = "upgrade start",
     .transfer = Transfer::Feature,
     .group = kUpgrade,
     .set = {1, Encoding::Byte},
     .reply = {ReplyLayout::StatusOfPart}},
    // The part, then its percentage.
    {.setting = UpgradeProgress,
     .name = "upgrade progress",
     .group = kUpgrade,
     .get = {2},
     .reply = {ReplyLayout::ByteAfterByte}},
    // A part's end: its status and the part (in the block transfer: the status and what the
    // device asks for next).
    {.setting = UpgradeResult,
     .name = "upgrade result",
     .group = kUpgrade,
     .get = {3},
     .reply = {ReplyLayout::StatusOfPart}},
    {.setting = UpgradeFinish, .name = "upgrade finish", .group = kUpgrade, .set = {5, Encoding::Long}},
    // Two bytes, then the offset and the length of the slice asked for (32 bits each, high byte first).
    {.setting = SliceRequest,
     .name = "slice request",
     .group = kDataRequest,
     .get = {0},
     .reply = {ReplyLayout::Fields, 10}},
    {.setting = FirmwareMessageAnswer,
     .name = "firmware message answer",
     .group = kUpgrade,
     .get = {0},
     .reply = {ReplyLayout::StatusOfPart}},
};

// The compact models take every setting as a feature report; the sound's length fields say 1
// although the sound type and the switch follow.
constexpr devices::SettingRow kCompactRows[] = {
    {.setting = Name,
     .name = "Bluetooth name",
     .transfer = Transfer::Feature,
     .group = kSettings,
     .get = {3},
     .set = {4, Encoding::Text},
     .reply = {ReplyLayout::Text}},
    {.setting = NoiseReduction,
     .name = "noise reduction",
     .transfer = Transfer::Feature,
     .group = kSettings,
     .get = {5},
     .set = {6, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = StandbyTime,
     .name = "standby time",
     .transfer = Transfer::Feature,
     .group = kSettings,
     .get = {7},
     .set = {8, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    {.setting = Version,
     .name = "firmware version",
     .transfer = Transfer::Feature,
     .group = kSettings,
     .get = {9},
     .reply = {ReplyLayout::Version, 9}},
    {.setting = Sound,
     .name = "prompt sound",
     .transfer = Transfer::Feature,
     .group = kSettings,
     .get = {10, Encoding::Data},
     .set = {11, Encoding::Data, headerBytes(0, 0, 1, 1)},
     .reply = {ReplyLayout::SelectorFlag}},
    {.setting = Light,
     .name = "light",
     .transfer = Transfer::Feature,
     .group = kSettings,
     .get = {12, Encoding::Data},
     .set = {13, Encoding::Data},
     .reply = {ReplyLayout::SelectorFlag}},
    {.setting = HdCall,
     .name = "HD call",
     .transfer = Transfer::Feature,
     .group = kSettings,
     .get = {14},
     .set = {15, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = GainLevel,
     .name = "gain level",
     .transfer = Transfer::Feature,
     .group = kSettings,
     .get = {16},
     .set = {17, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
};

constexpr devices::CommandTable kTable{"speakerphone", devices::ReportFrame::Report7, 32, kRows};
constexpr devices::CommandTable kCompactTable{"compact speakerphone", devices::ReportFrame::Report7, 21, kCompactRows};

} // namespace

QString macText(QByteArrayView macFields)
{
    constexpr int kMacBytes = 6;
    if (macFields.size() < kMacBytes) return {};
    QStringList bytes;
    for (int index = 0; index < kMacBytes; ++index)
        bytes << QString::number(static_cast<std::uint8_t>(macFields[index]), 16);
    return bytes.join(QLatin1Char(':'));
}

QString uuidText(QByteArrayView uuidReply)
{
    if (uuidReply.isEmpty()) return {};
    return QString::fromLatin1(uuidReply.toByteArray().toHex());
}

const devices::CommandTable& commands()
{
    return kTable;
}

const devices::CommandTable& compactCommands()
{
    return kCompactTable;
}

} // namespace speakerphone
