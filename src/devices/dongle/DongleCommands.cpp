#include "devices/dongle/DongleCommands.h"

namespace dongle {

namespace {

using devices::Encoding;
using devices::headerBytes;
using devices::ReplyLayout;
using devices::Transfer;

constexpr std::uint8_t kDevice = 2;
constexpr std::uint8_t kLink = 5;
constexpr std::uint8_t kUpgrade = 3;

// The lists are read by the pages from the whole reports (a list message comes in fragments).
constexpr devices::SettingRow kRows[] = {
    {.setting = DeviceList,
     .name = "Bluetooth device list",
     .transfer = Transfer::Feature,
     .group = kLink,
     .get = {17},
     .reply = {ReplyLayout::Report}},
    // The length fields read 6 whatever the address length: the adapter takes a 6-byte address.
    {.setting = Pairing,
     .name = "pairing",
     .transfer = Transfer::Feature,
     .group = kLink,
     .set = {18, Encoding::Data, headerBytes(0, 0, 6, 6)}},
    // The link state in the data byte: 0 waiting, 1 searching, 2 connecting, 3 connected.
    {.setting = States,
     .name = "link states",
     .transfer = Transfer::Feature,
     .group = kLink,
     .get = {19},
     .reply = {ReplyLayout::Byte}},
};

constexpr devices::SettingRow kNewRows[] = {
    {.setting = Version,
     .name = "firmware version",
     .transfer = Transfer::Feature,
     .group = kDevice,
     .get = {9},
     .reply = {ReplyLayout::Version, 3}},
    {.setting = DeviceList,
     .name = "Bluetooth device list",
     .transfer = Transfer::Feature,
     .group = kLink,
     .get = {17},
     .reply = {ReplyLayout::Report}},
    {.setting = Pairing, .name = "pairing", .transfer = Transfer::Feature, .group = kLink, .set = {18, Encoding::Data}},
    // The link state in the data byte: 0 waiting, 1 searching, 2 connecting, 3 connected.
    {.setting = States,
     .name = "link states",
     .transfer = Transfer::Feature,
     .group = kLink,
     .get = {19},
     .reply = {ReplyLayout::Byte}},
    // What the adapter reports on its own after its firmware: the progress and the result, each
    // a status byte.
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
};

constexpr devices::CommandTable kTable{"X20 adapter", devices::ReportFrame::Report7, 21, kRows};
constexpr devices::CommandTable kNewTable{"X30 adapter", devices::ReportFrame::Report7, 32, kNewRows};

} // namespace

const devices::CommandTable& commands()
{
    return kTable;
}

const devices::CommandTable& newCommands()
{
    return kNewTable;
}

} // namespace dongle
