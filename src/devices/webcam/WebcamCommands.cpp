/*
 * Describes the camera protocol as constant data: a row ties one setting to its command group, the
 * command numbers that read and write it, the encoding of a written value and the layout of the
 * reply. A row with only a get or only a set is a command that goes one way, such as the serial
 * number or the factory reset. The rows form one command table, and a second table is derived from
 * them at compile time so that the two cannot drift apart. The two functions at the end hand out
 * these tables by reference, and the caller chooses the one that fits its camera model.
 */
#include "devices/webcam/WebcamCommands.h"

#include <array>
#include <iterator>

namespace webcam {

namespace {

using devices::Encoding;
using devices::ReplyLayout;

// A command number identifies a row only together with its group, because the groups reuse
// numbers. Command 20 is the factory reset in this group but writes the exposure in the camera
// group, so a wrong group here turns one command into another.
constexpr std::uint8_t kDevice = 2;
// The numbers of this group also appear in webcamFamily's status list, which matches the camera's
// answers by command: 1 for the begin, 2 for progress, 3 for the result and 5 for the end. A
// change on one side needs the same change on the other.
constexpr std::uint8_t kUpgrade = 3;
// Settings of this group that can be read and written use an odd number for the query and the next
// even one for the write, such as 1 and 2 or 85 and 86. The four moves break this pattern: they
// are writes only and take 57 to 60 in a row.
constexpr std::uint8_t kCamera = 6;

// Ranged replies carry value, default, minimum and maximum from byte 7. Most switches and modes
// of these cameras answer in byte 8 (byte 7 holds the reply's own status); HDR, noise reduction,
// the camera mode and the priority answer in byte 7.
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
    {.setting = WhiteBalanceValue,
     .name = "white-balance temperature",
     .group = kCamera,
     .get = {11},
     .set = {12, Encoding::Word},
     .reply = {ReplyLayout::Ranged}},
    {.setting = PowerLineFrequency,
     .name = "power-line frequency",
     .group = kCamera,
     .get = {15},
     .set = {16, Encoding::Byte},
     .reply = {ReplyLayout::ByteAfterByte}},
    {.setting = FocusValue,
     .name = "focus",
     .group = kCamera,
     .get = {17},
     .set = {18, Encoding::Word},
     .reply = {ReplyLayout::Ranged}},
    {.setting = ExposureValue,
     .name = "exposure",
     .group = kCamera,
     .get = {19},
     .set = {20, Encoding::Word},
     .reply = {ReplyLayout::Ranged}},
    // The resolution and frame-rate replies are lists the page reads from the report.
    {.setting = Resolution,
     .name = "resolution",
     .group = kCamera,
     .get = {21},
     .set = {22, Encoding::Word},
     .reply = {ReplyLayout::Report}},
    {.setting = FrameRate,
     .name = "frame rate",
     .group = kCamera,
     .get = {23},
     .set = {24, Encoding::Word},
     .reply = {ReplyLayout::Report}},
    {.setting = Vision,
     .name = "field of view",
     .group = kCamera,
     .get = {25},
     .set = {26, Encoding::Word},
     .reply = {ReplyLayout::Word}},
    {.setting = Priority,
     .name = "priority",
     .group = kCamera,
     .get = {27},
     .set = {28, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    {.setting = Hdr,
     .name = "HDR",
     .group = kCamera,
     .get = {29},
     .set = {30, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = CameraMode,
     .name = "camera mode",
     .group = kCamera,
     .get = {31},
     .set = {32, Encoding::Byte},
     .reply = {ReplyLayout::Byte}},
    {.setting = Name,
     .name = "device name",
     .group = kCamera,
     .get = {33},
     .set = {34, Encoding::Text},
     .reply = {ReplyLayout::Text}},
    {.setting = ExposureMode,
     .name = "exposure mode",
     .group = kCamera,
     .get = {35},
     .set = {36, Encoding::ExposureFlag},
     .reply = {ReplyLayout::ExposureAfterByte}},
    {.setting = FocusMode,
     .name = "focus mode",
     .group = kCamera,
     .get = {37},
     .set = {38, Encoding::Flag},
     .reply = {ReplyLayout::FlagAfterByte}},
    {.setting = Filter,
     .name = "video-filter preset",
     .group = kCamera,
     .get = {39},
     .set = {40, Encoding::Byte},
     .reply = {ReplyLayout::ByteAfterByte}},
    {.setting = Sharpness,
     .name = "sharpness",
     .group = kCamera,
     .get = {41},
     .set = {42, Encoding::Word},
     .reply = {ReplyLayout::Ranged}},
    {.setting = WhiteBalanceMode,
     .name = "white-balance mode",
     .group = kCamera,
     .get = {43},
     .set = {44, Encoding::Flag},
     .reply = {ReplyLayout::FlagAfterByte}},
    {.setting = ZoomMode,
     .name = "zoom mode",
     .group = kCamera,
     .get = {45},
     .set = {46, Encoding::Flag},
     .reply = {ReplyLayout::FlagAfterByte}},
    {.setting = ZoomValue,
     .name = "zoom",
     .group = kCamera,
     .get = {47},
     .set = {48, Encoding::Word},
     .reply = {ReplyLayout::Ranged}},
    {.setting = Watermask,
     .name = "watermark",
     .group = kCamera,
     .get = {49},
     .set = {50, Encoding::Flag},
     .reply = {ReplyLayout::FlagAfterByte}},
    {.setting = HorizontalFlip,
     .name = "horizontal flip",
     .group = kCamera,
     .get = {51},
     .set = {52, Encoding::Flag},
     .reply = {ReplyLayout::FlagAfterByte}},
    {.setting = VerticalFlip,
     .name = "vertical flip",
     .group = kCamera,
     .get = {53},
     .set = {54, Encoding::Flag},
     .reply = {ReplyLayout::FlagAfterByte}},
    {.setting = Protection,
     .name = "privacy protection",
     .group = kCamera,
     .get = {55},
     .set = {56, Encoding::Flag},
     .reply = {ReplyLayout::FlagAfterByte}},
    {.setting = NoiseReduction,
     .name = "noise reduction",
     .group = kCamera,
     .get = {85},
     .set = {86, Encoding::Flag},
     .reply = {ReplyLayout::Flag}},
    {.setting = Hvb,
     .name = "orientation",
     .group = kCamera,
     .get = {91},
     .set = {92, Encoding::Flag},
     .reply = {ReplyLayout::Byte}},
    {.setting = MoveTop, .name = "move up", .group = kCamera, .set = {57}},
    {.setting = MoveBottom, .name = "move down", .group = kCamera, .set = {58}},
    {.setting = MoveLeft, .name = "move left", .group = kCamera, .set = {59}},
    {.setting = MoveRight, .name = "move right", .group = kCamera, .set = {60}},
    {.setting = Version, .name = "firmware version", .group = kDevice, .get = {9}, .reply = {ReplyLayout::Version, 3}},
    {.setting = SerialNumber, .name = "serial number", .group = kDevice, .get = {18}, .reply = {ReplyLayout::Text}},
    {.setting = Reset, .name = "factory reset", .group = kDevice, .set = {20}},
    // The upgrade exchange: the camera answers each step with its status in byte 7, and reports
    // its progress (2) and the result (3) on its own.
    {.setting = UpgradeBegin, .name = "upgrade begin", .group = kUpgrade, .set = {1}},
    {.setting = UpgradeProgress,
     .name = "upgrade progress",
     .group = kUpgrade,
     .get = {2},
     .reply = {ReplyLayout::Byte}},
    {.setting = UpgradeResult, .name = "upgrade result", .group = kUpgrade, .get = {3}, .reply = {ReplyLayout::Byte}},
    {.setting = UpgradeVerify, .name = "upgrade verify", .group = kUpgrade, .set = {4}},
    {.setting = UpgradeEnd, .name = "upgrade end", .group = kUpgrade, .set = {5, Encoding::Long}},
};

// The 32 is the length of the output report in bytes. The rows have static storage, so the table
// stays valid for the whole run even if it only refers to them.
constexpr devices::CommandTable kTable{"webcam", devices::ReportFrame::Report7, 32, kRows};

// Every row as above, the two flips read from the data byte.
constexpr auto kDataByteFlipRows = [] {
    // The size comes from kRows, so a row added there reaches this copy without a change here.
    std::array<devices::SettingRow, std::size(kRows)> rows{};
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // The copy comes before the test, since copying afterwards would put the original reply
        // layout back.
        rows[index] = kRows[index];
        if (rows[index].setting == HorizontalFlip || rows[index].setting == VerticalFlip) {
            // Only the reply changes; the query and write commands stay 51 and 52 or 53 and 54.
            // For a reply with 1 in byte 7 and 0 in byte 8, this layout takes the 1, where the
            // layout in kRows takes the 0.
            rows[index].reply = {ReplyLayout::Flag};
        }
    }
    return rows;
}();

// Frame and length must match kTable, because the models differ only in where they put the flip
// answer.
constexpr devices::CommandTable kDataByteFlipTable{"webcam", devices::ReportFrame::Report7, 32, kDataByteFlipRows};

} // namespace

// The table is a compile-time constant, so the reference can be used even while other static
// objects are being initialised, and it never dangles.
const devices::CommandTable& commands()
{
    return kTable;
}

// Choosing this table for a camera that answers in byte 8 would take the reply's status for the
// flip state, while writes would still work as usual.
const devices::CommandTable& dataByteFlipCommands()
{
    return kDataByteFlipTable;
}

} // namespace webcam
