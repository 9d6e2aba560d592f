#include "devices/kj3/KJ3Commands.h"

#include "devices/report/Report9.h"

namespace kj3 {

namespace {

using devices::Encoding;
using devices::headerBytes;
using devices::ReplyLayout;
using namespace report::function;
constexpr devices::WireHeader kLengthOneWithoutData = devices::kReport9LengthOneWithoutData;

// Several commands carry a packet length that does not match their data; the camera reads them
// that way, so each row states its header exactly.
constexpr devices::SettingRow kRows[] = {
    {.setting = SerialNumber,
     .name = "serial number",
     .group = kIdentity,
     .subtype = 0,
     .get = {3, Encoding::None, kLengthOneWithoutData},
     .reply = {ReplyLayout::Text}},
    // The version of the unit asked (1 audio, 2 image): low byte, then high byte.
    {.setting = Version,
     .name = "firmware version",
     .group = kIdentity,
     .subtype = 0,
     .get = {4},
     .reply = {ReplyLayout::Fields, 2}},
    // The packet length reads 0 although the flag follows.
    {.setting = Reset,
     .name = "factory reset",
     .group = kIdentity,
     .subtype = 0,
     .set = {5, Encoding::Flag, headerBytes(0, 1, 0, 0)}},
    {.setting = SupplyVoltage,
     .name = "supply voltage",
     .group = kPower,
     .subtype = 0,
     .get = {10},
     .reply = {ReplyLayout::Byte}},
    {.setting = VideoMode,
     .name = "video mode",
     .group = kImage,
     .subtype = 0,
     .get = {32, Encoding::None, kLengthOneWithoutData},
     .set = {31, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    // Two data bytes, low byte first, behind lengths of 1.
    {.setting = Angle,
     .name = "camera angle",
     .group = kImage,
     .subtype = 0,
     .get = {36},
     .set = {35, Encoding::WordLowFirst, headerBytes(0, 1, 0, 1)},
     .reply = {ReplyLayout::WordLowFirst}},
    // Get: a 0. Set: the flip bits and a 1, behind a total of 2 and a packet length of 0. Reply:
    // the flip bits (bit 0 horizontal, bit 1 vertical).
    {.setting = Flip,
     .name = "flip",
     .group = kImage,
     .subtype = 0,
     .get = {7, Encoding::Data},
     .set = {8, Encoding::Data, headerBytes(0, 2, 0, 0)},
     .reply = {ReplyLayout::Byte}},
    {.setting = VideoDisplay,
     .name = "video shown",
     .group = kImage,
     .subtype = 0,
     .get = {46},
     .set = {45, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = PanoramicFrame,
     .name = "panoramic frame",
     .group = kImage,
     .subtype = 0,
     .get = {48},
     .set = {47, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = Sensitivity,
     .name = "sensitivity",
     .group = kImage,
     .subtype = 1,
     .get = {7},
     .set = {6, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    {.setting = Mute,
     .name = "microphone mute",
     .group = kAudio,
     .subtype = 0,
     .get = {7, Encoding::None, kLengthOneWithoutData},
     .set = {6, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
};

constexpr devices::CommandTable kTable{"KJ3 camera", devices::ReportFrame::Report9, 32, kRows};

} // namespace

const devices::CommandTable& commands()
{
    return kTable;
}

std::optional<QString> versionText(QByteArrayView fields)
{
    if (fields.size() < 2) return std::nullopt;
    const auto low = static_cast<std::uint8_t>(fields[0]);
    const auto high = static_cast<std::uint8_t>(fields[1]);
    return QStringLiteral("%1.%2.%3").arg(high >> 4).arg(high & 0x0F).arg((low >> 4) * 10 + (low & 0x0F));
}

} // namespace kj3
