#include "devices/headset/HeadsetCommands.h"

namespace headset {

namespace {

using devices::Encoding;
using devices::headerBytes;
using devices::ReplyLayout;
using devices::Transfer;

constexpr std::uint8_t kSettings = 2;
constexpr std::uint8_t kUpgrade = 3;
constexpr std::uint8_t kWear = 7;

constexpr devices::SettingRow kRows[] = {
    // Two firmware parts; one model reports only the first, another only the second.
    {.setting = Version,
     .name = "firmware version",
     .transfer = Transfer::Feature,
     .group = kSettings,
     .get = {9},
     .reply = {ReplyLayout::Version, 6}},
    {.setting = SerialNumber,
     .name = "serial number",
     .transfer = Transfer::Feature,
     .group = kSettings,
     .get = {18},
     .reply = {ReplyLayout::Text}},
    {.setting = Name,
     .name = "Bluetooth name",
     .transfer = Transfer::Feature,
     .group = kSettings,
     .get = {3},
     .set = {4, Encoding::Text},
     .reply = {ReplyLayout::Text}},
    {.setting = StandbyTime,
     .name = "standby time",
     .transfer = Transfer::Feature,
     .group = kSettings,
     .get = {7},
     .set = {8, Encoding::Word},
     .reply = {ReplyLayout::Word}},
    // Two data bytes behind length fields of 1: the headset reads the time that way.
    {.setting = ShutDownTime,
     .name = "shut-down time",
     .transfer = Transfer::Feature,
     .group = kSettings,
     .get = {30},
     .set = {31, Encoding::Word, headerBytes(0, 0, 1, 1)},
     .reply = {ReplyLayout::Word}},
    // Set: the prompt selector 3, the switch and the language. Reply: the same three fields.
    {.setting = Beep,
     .name = "voice prompts",
     .transfer = Transfer::Feature,
     .group = kSettings,
     .get = {10},
     .set = {11, Encoding::Data},
     .reply = {ReplyLayout::Fields, 3}},
    {.setting = Reset, .name = "factory reset", .transfer = Transfer::Feature, .group = kSettings, .set = {20}},
    {.setting = Monitor,
     .name = "talk-back",
     .transfer = Transfer::Feature,
     .group = kWear,
     .get = {1},
     .set = {2, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = RemainingTime,
     .name = "remaining talk time",
     .transfer = Transfer::Feature,
     .group = kWear,
     .get = {3},
     .reply = {ReplyLayout::Word}},
    // Set: wear detection and mute switches. Reply: wear detection.
    {.setting = TouchStatus,
     .name = "wear detection",
     .transfer = Transfer::Feature,
     .group = kWear,
     .get = {7},
     .set = {8, Encoding::Data},
     .reply = {ReplyLayout::Flag}},
    // The upgrade type, and for type 2 the image's length and CRC-32 after it.
    {.setting = UpgradeBegin,
     .name = "upgrade begin",
     .transfer = Transfer::Feature,
     .group = kUpgrade,
     .set = {1, Encoding::Data}},
    {.setting = UpgradeProgress,
     .name = "upgrade progress",
     .transfer = Transfer::Feature,
     .group = kUpgrade,
     .get = {2},
     .reply = {ReplyLayout::Byte}},
    {.setting = UpgradeResult,
     .name = "upgrade result",
     .transfer = Transfer::Feature,
     .group = kUpgrade,
     .get = {3},
     .reply = {ReplyLayout::Byte}},
    // The end goes as a 64-byte report 8 (the one-file stream's frame); its answer arrives here.
    // Command 5 is also the frame of the two-file upgrade's Bluetooth image, which the ES25
    // answers, once all of the image is in, in the frame's own layout: its status is the first
    // payload byte (byte 9). The one-file upgrade reads only the results of commands 2 and 3.
    {.setting = UpgradeEnd,
     .name = "upgrade end",
     .transfer = Transfer::Feature,
     .group = kUpgrade,
     .set = {5},
     .reply = {ReplyLayout::FrameStatus}},
    // The frames of the two-file upgrade's root and kernel images; the ES25 answers each image
    // once all of it is in (the kernel's answer ends the upgrade).
    {.setting = UpgradeRootImage,
     .name = "root image",
     .transfer = Transfer::Feature,
     .group = kUpgrade,
     .set = {4},
     .reply = {ReplyLayout::FrameStatus}},
    {.setting = UpgradeKernelImage,
     .name = "kernel image",
     .transfer = Transfer::Feature,
     .group = kUpgrade,
     .set = {0},
     .reply = {ReplyLayout::FrameStatus}},
};

constexpr devices::CommandTable kTable{"headset", devices::ReportFrame::Report7, 32, kRows};

} // namespace

const devices::CommandTable& commands()
{
    return kTable;
}

} // namespace headset
