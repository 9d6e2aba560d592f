#include "devices/tonewell/TonewellCommands.h"

#include "devices/report/Report9.h"

namespace tonewell {

namespace {

using devices::Encoding;
using devices::ReplyLayout;
using namespace report::function;
constexpr devices::WireHeader kLengthOneWithoutData = devices::kReport9LengthOneWithoutData;

// Replies carry their data from byte 8 behind a length in byte 7; the answer to a set command
// is its status in byte 8 (0x20: done).
constexpr devices::SettingRow kRows[] = {
    // Get: the switch and the minutes, low byte first. Set: [0, 0, 0] switches it off,
    // [1, minutes low, minutes high] on.
    {.setting = StandbyTime,
     .name = "standby time",
     .group = kPower,
     .subtype = 0,
     .get = {3},
     .set = {2, Encoding::Data},
     .reply = {ReplyLayout::Fields, 3}},
    {.setting = Pcba,
     .name = "PCBA",
     .group = kIdentity,
     .subtype = 0,
     .get = {1},
     .set = {0, Encoding::Text},
     .reply = {ReplyLayout::Text}},
    {.setting = SerialNumber,
     .name = "serial number",
     .group = kIdentity,
     .subtype = 0,
     .get = {3, Encoding::None, kLengthOneWithoutData},
     .set = {2, Encoding::Text},
     .reply = {ReplyLayout::Text}},
    {.setting = Version,
     .name = "firmware version",
     .group = kIdentity,
     .subtype = 0,
     .get = {4},
     .reply = {ReplyLayout::Version, 3}},
    {.setting = Reset, .name = "factory reset", .group = kIdentity, .subtype = 0, .set = {5, Encoding::Flag}},
    // Get: the sound. Set: the sound, the switch and the language. Reply: the same three.
    {.setting = NotificationSound,
     .name = "notification sound",
     .group = kPrompt,
     .subtype = 5,
     .get = {1, Encoding::Data},
     .set = {0, Encoding::Data},
     .reply = {ReplyLayout::Fields, 3}},
    {.setting = DoaLight,
     .name = "direction light",
     .group = kPrompt,
     .subtype = 2,
     .get = {10},
     .set = {9, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = AudioGain,
     .name = "microphone gain",
     .group = kAudio,
     .subtype = 0,
     .get = {11},
     .set = {10, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    {.setting = Bluetooth,
     .name = "Bluetooth",
     .group = kBluetooth,
     .subtype = 3,
     .get = {0},
     .set = {1, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = BtMode,
     .name = "Bluetooth mode",
     .group = kBluetooth,
     .subtype = 3,
     .get = {2},
     .set = {3, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    // Set: the switch and the time, low byte first. Reply: the same three bytes.
    {.setting = BtReconnect,
     .name = "Bluetooth reconnection",
     .group = kBluetooth,
     .subtype = 3,
     .get = {4},
     .set = {5, Encoding::Data},
     .reply = {ReplyLayout::Fields, 3}},
    // Set: the name's length and the name in packets of 24 bytes, 0.1 s apart. The reply comes in
    // packets as well; the page collects them from the reports.
    {.setting = BtName,
     .name = "Bluetooth name",
     .group = kBluetooth,
     .subtype = 3,
     .get = {6},
     .set = {7, Encoding::Data},
     .reply = {ReplyLayout::Report}},
    // Get: the address type. Set: the type and six address bytes. Reply: the type and the address.
    {.setting = BtAddress,
     .name = "Bluetooth address",
     .group = kBluetooth,
     .subtype = 3,
     .get = {8, Encoding::Data},
     .set = {9, Encoding::Data},
     .reply = {ReplyLayout::Fields, 7}},
    // The link state, then the peer's 6-byte address.
    {.setting = BtStatus,
     .name = "Bluetooth status",
     .group = kBluetooth,
     .subtype = 3,
     .get = {10},
     .reply = {ReplyLayout::Fields, 7}},
    // The search: the adapter answers it with the found list in fragments under the same command,
    // which the page joins from the whole reports.
    {.setting = BtSearch,
     .name = "Bluetooth search",
     .group = kBluetooth,
     .subtype = 3,
     .get = {11},
     .reply = {ReplyLayout::Report}},
    {.setting = PairBtAddress,
     .name = "Bluetooth pairing",
     .group = kBluetooth,
     .subtype = 3,
     .set = {12, Encoding::Data}},
    // The rate, low byte first, and a 0.
    {.setting = BaudRate, .name = "link rate", .group = kBluetooth, .subtype = 4, .set = {0, Encoding::Data}},
    {.setting = UpgradeMachineStart, .name = "machine upgrade begin", .group = kUpgrade, .subtype = 0, .set = {0}},
    {.setting = UpgradeControlStart, .name = "control upgrade begin", .group = kUpgrade, .subtype = 0, .set = {1}},
    {.setting = UpgradeControlEnd, .name = "control upgrade end", .group = kUpgrade, .subtype = 0, .set = {4}},
    {.setting = UpgradeMachineEnd, .name = "machine upgrade end", .group = kUpgrade, .subtype = 0, .set = {5}},
};

constexpr devices::CommandTable kTable{"Tonewell", devices::ReportFrame::Report9, 32, kRows};

} // namespace

const devices::CommandTable& commands()
{
    return kTable;
}

} // namespace tonewell
