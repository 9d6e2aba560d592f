#include "devices/control/ControlButtonCommands.h"

namespace controlbutton {

namespace {

using devices::Encoding;
using devices::headerBytes;
using devices::ReplyLayout;

constexpr std::uint8_t kDevice = 2;
constexpr std::uint8_t kUpgrade = 3;
constexpr std::uint8_t kButton = 9;

constexpr devices::SettingRow kRows[] = {
    {.setting = Version, .name = "firmware version", .group = kDevice, .get = {9}, .reply = {ReplyLayout::Version, 3}},
    // Light 1 or all lights (0): the get carries the selector although it is a query; the set
    // carries the selector and the switch. The reply: the selector, then the switch.
    {.setting = Light,
     .name = "light",
     .group = kDevice,
     .get = {12, Encoding::Data},
     .set = {13, Encoding::Data},
     .reply = {ReplyLayout::SelectorFlag}},
    {.setting = Restore, .name = "factory reset", .group = kDevice, .set = {20}},
    // The gain query carries a selector byte 1 behind zero length fields; the button has only
    // ever been sent [7, 2, 22, 0, 1, 1, 0, 1] to set it, which carries no gain.
    {.setting = GainLevel,
     .name = "gain level",
     .group = kDevice,
     .get = {21, Encoding::Data, headerBytes(0, 0, 0, 0)},
     .set = {22, Encoding::Data, headerBytes(0, 1, 1, 0)},
     .reply = {ReplyLayout::Byte}},
    {.setting = UpgradeBegin, .name = "upgrade begin", .group = kUpgrade, .set = {1}},
    {.setting = UpgradeProgress,
     .name = "upgrade progress",
     .group = kUpgrade,
     .get = {2},
     .reply = {ReplyLayout::Byte}},
    {.setting = UpgradeResult, .name = "upgrade result", .group = kUpgrade, .get = {3}, .reply = {ReplyLayout::Byte}},
    {.setting = UpgradeEnd, .name = "upgrade end", .group = kUpgrade, .set = {5, Encoding::Long}},
    // Mode, turn, press and turn-and-press action. The length fields of the set say 3 although
    // four bytes follow: the button reads all four.
    {.setting = ButtonSetting,
     .name = "knob actions",
     .group = kButton,
     .get = {1},
     .set = {2, Encoding::Data, headerBytes(0, 0, 3, 3)},
     .reply = {ReplyLayout::Fields, 4}},
    // Sent by the button when a key is used: bytes 9 and 10 carry the key and soft-phone codes.
    {.setting = KeyEvent, .name = "key event", .group = kButton, .get = {3}, .reply = {ReplyLayout::Fields, 4}},
    {.setting = CurrentSoftPhone,
     .name = "soft-phone",
     .group = kButton,
     .get = {4},
     .set = {5, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    {.setting = ButtonFunction,
     .name = "button functions",
     .group = kButton,
     .get = {6},
     .set = {7, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    // The mode and the button code of the host's mute state.
    {.setting = Sync, .name = "mute sync", .group = kButton, .set = {8, Encoding::Data}},
    {.setting = NoticeSoftPhone, .name = "soft-phone notice", .group = kButton, .set = {9, Encoding::Byte}},
    {.setting = RoomButton,
     .name = "room-button actions",
     .group = kButton,
     .get = {10},
     .set = {11, Encoding::Data},
     .reply = {ReplyLayout::Fields, 4}},
    // Feedback and the spin, press and sap codes.
    {.setting = UsbFeedback,
     .name = "feedback codes",
     .group = kButton,
     .get = {12},
     .set = {13, Encoding::Data},
     .reply = {ReplyLayout::Fields, 4}},
};

constexpr devices::CommandTable kTable{"control button", devices::ReportFrame::Report7, 32, kRows};

} // namespace

const devices::CommandTable& commands()
{
    return kTable;
}

} // namespace controlbutton
