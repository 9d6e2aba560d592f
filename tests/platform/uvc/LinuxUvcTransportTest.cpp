/*
 * Checks how LinuxUvcTransport turns UVC control requests into V4L2 calls, and when it turns to
 * raw USB access instead. The fixture gives it a descriptor block, a FakeV4l2Io loaded with
 * controls and a FakeRawAccess that writes to a log. Tests send requests through send(), then
 * compare the bytes returned, the calls the node saw and the raw transfers recorded. The order of
 * steps matters in the raw access tests, because the transport keeps its raw claim from one
 * request to the next.
 */
#include "FakeV4l2.h"

#include "platform/core/PlatformLog.h"
#include "platform/uvc/LinuxUvcTransport.h"
#include "platform/uvc/UvcDescriptorBuilder.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <cerrno>

using platform::LinuxUvcTransport;
using platform::UvcDescriptorBuilder;
using platform::UvcRequest;
using uvctest::FakeRawAccess;
using uvctest::FakeV4l2Io;

namespace {

// Unit IDs in the descriptor block below. A selector means something only together with its unit:
// selector 2 is brightness on the processing unit but auto-exposure mode on the camera terminal.
constexpr std::uint8_t kTerminal = 1;
constexpr std::uint8_t kProcessing = 3;
constexpr std::uint8_t kExtension = 4;

struct TransportFixture : ::testing::Test {
    void SetUp() override
    {
        io = std::make_shared<FakeV4l2Io>();
        // The fields are minimum, maximum, step, default, current value and menu entries. Default
        // and current differ for most controls, so a read that mixes the two up shows.
        io->controls[V4L2_CID_BRIGHTNESS] = {-64, 64, 1, 0, -10, {}};
        io->controls[V4L2_CID_CONTRAST] = {0, 95, 5, 32, 40, {}};
        // Only entries 1 (manual) and 3 (aperture priority) are offered, though the range runs
        // from 0 to 3; the resolution bitmap must be built from the entries, not from the range.
        io->controls[V4L2_CID_EXPOSURE_AUTO] = {0, 3, 1, 3, 1, {1, 3}};
        io->controls[V4L2_CID_POWER_LINE_FREQUENCY] = {0, 2, 1, 1, 1, {0, 1, 2}};
        io->controls[V4L2_CID_FOCUS_AUTO] = {0, 1, 1, 1, 1, {}};
        // V4L2 has pan and tilt as two controls in arc seconds, where UVC has one 8-byte control;
        // 3600 is one degree.
        io->controls[V4L2_CID_PAN_ABSOLUTE] = {-648000, 648000, 3600, 0, 3600, {}};
        io->controls[V4L2_CID_TILT_ABSOLUTE] = {-324000, 324000, 3600, 0, -7200, {}};
        io->controls[V4L2_CID_BLUE_BALANCE] = {0, 8000, 1, 4000, 4000, {}};
        io->controls[V4L2_CID_RED_BALANCE] = {0, 8000, 1, 3000, 3000, {}};
        io->controls[V4L2_CID_EXPOSURE_ABSOLUTE] = {3, 2047, 1, 250, 156, {}};
        io->extensionControls[{kExtension, 2}] = QByteArray("\x11\x22", 2);
        transport = makeTransport();
        // The sink is global and captures this fixture, so TearDown() must remove it before the
        // fixture is destroyed.
        platform::setPlatformLogSink([this](platform::PlatformLogLevel, const char*, int, const QString& message) {
            logLines.push_back(message);
        });
    }
    void TearDown() override { platform::setPlatformLogSink({}); }

    std::unique_ptr<LinuxUvcTransport> makeTransport(QString node = QStringLiteral("/dev/video7"))
    {
        LinuxUvcTransport::Location location;
        location.interfaceNumber = 0;
        location.descriptors =
            UvcDescriptorBuilder()
                .cameraTerminal(kTerminal, {0x0E, 0x2A, 0x00})
                .processingUnit(kProcessing, {0xFF, 0x17}, kTerminal)
                .extensionUnit(kExtension, UvcDescriptorBuilder::extensionCommandGuid(), {kProcessing}, {0xFF, 0x01})
                .build();
        // The node is looked up through a callback, so its path is not fixed in the location
        // itself.
        location.findVideoNode = [node] { return node; };
        location.busNumber = 1;
        location.deviceAddress = 4;
        return std::make_unique<LinuxUvcTransport>(std::move(location), io, std::make_unique<FakeRawAccess>(&raw));
    }

    // Sends one request and gives back whether it succeeded; `data` holds the bytes.
    bool send(std::uint8_t unit, std::uint8_t selector, std::uint8_t code, std::vector<std::uint8_t>& data)
    {
        UvcRequest request;
        // 0x01 is SET_CUR, which goes from host to device (0x21); the other codes used here are
        // GETs (0xA1).
        request.requestType = code == 0x01 ? 0x21 : 0xA1;
        request.request = code;
        request.value = static_cast<std::uint16_t>(selector << 8);
        // The low byte is the interface number, left at 0 to match the location's interface.
        request.index = static_cast<std::uint16_t>(unit << 8);
        request.length = static_cast<std::uint16_t>(data.size());
        request.data = data.data();
        return transport->controlRequest(request);
    }

    std::shared_ptr<FakeV4l2Io> io;
    // Declared before the transport, so it is destroyed after it: FakeRawAccess keeps a pointer to
    // this log, and the transport may still close its raw access while it is being destroyed.
    FakeRawAccess::Log raw;
    std::unique_ptr<LinuxUvcTransport> transport;
    std::vector<QString> logLines;
};

using Bytes = std::vector<std::uint8_t>;

} // namespace

TEST_F(TransportFixture, ReadsTranslateV4l2ControlsIntoUvcBytes)
{
    struct Case {
        const char* what;
        std::uint8_t unit;
        std::uint8_t selector;
        std::uint8_t code;
        std::size_t length;
        Bytes expected;
    };
    // Multi-byte values are little-endian two's complement: -10 is 0xFFF6, so F6 FF. Pan 3600
    // (0x0E10) and tilt -7200 (0xFFFFE3E0) are joined into one answer, pan first. Exposure modes
    // change numbering: V4L2 entries 1 and 3 are UVC bits 0 and 3, so the offered modes read 0x01
    // | 0x08 = 0x09.
    const Case cases[] = {
        {"brightness current, signed 16-bit", kProcessing, 2, 0x81, 2, {0xF6, 0xFF}},
        {"brightness minimum", kProcessing, 2, 0x82, 2, {0xC0, 0xFF}},
        {"contrast maximum", kProcessing, 3, 0x83, 2, {95, 0}},
        {"contrast step", kProcessing, 3, 0x84, 2, {5, 0}},
        {"contrast default", kProcessing, 3, 0x87, 2, {32, 0}},
        {"exposure time, 32-bit", kTerminal, 4, 0x81, 4, {156, 0, 0, 0}},
        {"auto-exposure mode current: manual menu entry is bit 0", kTerminal, 2, 0x81, 1, {0x01}},
        {"auto-exposure mode default: aperture priority is bit 3", kTerminal, 2, 0x87, 1, {0x08}},
        {"auto-exposure modes offered become the resolution bitmap", kTerminal, 2, 0x84, 1, {0x09}},
        {"auto-focus boolean", kTerminal, 8, 0x81, 1, {0x01}},
        {"auto-focus boolean minimum", kTerminal, 8, 0x82, 1, {0x00}},
        {"power-line frequency", kProcessing, 5, 0x81, 1, {0x01}},
        {"pan-tilt as one 8-byte value", kTerminal, 13, 0x81, 8, {0x10, 0x0E, 0, 0, 0xE0, 0xE3, 0xFF, 0xFF}},
        {"pan-tilt minimum", kTerminal, 13, 0x82, 8, {0xC0, 0x1C, 0xF6, 0xFF, 0x60, 0x0E, 0xFB, 0xFF}},
        {"white-balance component blue then red", kProcessing, 12, 0x81, 4, {0xA0, 0x0F, 0xB8, 0x0B}},
        {"length of a mapped control", kProcessing, 2, 0x85, 2, {2, 0}},
        {"extension unit through the driver", kExtension, 2, 0x81, 2, {0x11, 0x22}},
        {"extension unit length", kExtension, 2, 0x85, 2, {2, 0}},
    };
    for (const Case& c : cases) {
        // The filler 0xEE makes a byte that the transport leaves unwritten show up in the
        // comparison.
        Bytes data(c.length, 0xEE);
        EXPECT_TRUE(send(c.unit, c.selector, c.code, data)) << c.what;
        EXPECT_EQ(data, c.expected) << c.what;
    }
    EXPECT_TRUE(raw.transfers.empty()) << "nothing may bypass the kernel driver";
    EXPECT_EQ(io->openedPaths.front(), QStringLiteral("/dev/video7"));
}

TEST_F(TransportFixture, WritesTranslateUvcBytesIntoV4l2Controls)
{
    // `calls` lists the expected writes in order; an empty list means that the request is refused
    // before any write reaches the driver.
    struct Case {
        const char* what;
        std::uint8_t unit;
        std::uint8_t selector;
        Bytes data;
        bool succeeds;
        std::vector<std::string> calls;
    };
    // Here the translation runs the other way: F0 F1 FF FF is -3600 and A0 8C 00 00 is 36000, and
    // one request becomes two S_CTRL calls. Mode bit 2 (0x04) becomes menu entry 2, while 0x03
    // sets two bits and so names no single mode.
    const Case cases[] = {
        {"negative brightness", kProcessing, 2, {0xF6, 0xFF}, true, {"S_CTRL 0x00980900=-10"}},
        {"auto-exposure shutter priority bit", kTerminal, 2, {0x04}, true, {"S_CTRL 0x009a0901=2"}},
        {"auto-exposure with two bits set is refused", kTerminal, 2, {0x03}, false, {}},
        {"boolean non-zero becomes 1", kTerminal, 8, {0x05}, true, {"S_CTRL 0x009a090c=1"}},
        {"power-line frequency entry offered", kProcessing, 5, {0x02}, true, {"S_CTRL 0x00980918=2"}},
        {"power-line frequency entry not offered", kProcessing, 5, {0x03}, false, {}},
        {"pan-tilt writes pan then tilt",
         kTerminal,
         13,
         {0xF0, 0xF1, 0xFF, 0xFF, 0xA0, 0x8C, 0x00, 0x00},
         true,
         {"S_CTRL 0x009a0908=-3600", "S_CTRL 0x009a0909=36000"}},
        {"extension unit of the control's length", kExtension, 2, {0x33, 0x44}, true, {"XU 4/2 0x01 size 2"}},
    };
    for (const Case& c : cases) {
        // The log grows across cases, so it is emptied before each one.
        io->calls.clear();
        Bytes data = c.data;
        EXPECT_EQ(send(c.unit, c.selector, 0x01, data), c.succeeds) << c.what;
        std::vector<std::string> writes;
        // The transport may query a control's range or length before it writes. Only S_CTRL and
        // extension-unit SET_CUR (" 0x01 ") entries are compared, so such queries don't affect the
        // result.
        for (const auto& call : io->calls) {
            if (call.rfind("S_CTRL", 0) == 0 || call.find(" 0x01 ") != std::string::npos) {
                writes.push_back(call);
            }
        }
        EXPECT_EQ(writes, c.calls) << c.what;
    }
    EXPECT_EQ(io->controls[V4L2_CID_PAN_ABSOLUTE].value, -3600);
    EXPECT_EQ(io->controls[V4L2_CID_TILT_ABSOLUTE].value, 36000);
    const auto extensionValue = io->extensionControls[{kExtension, 2}];
    EXPECT_EQ(extensionValue, QByteArray("\x33\x44", 2));
}

TEST_F(TransportFixture, RequestsTheDriverCannotCarryFailUnlessRawAccessIsAllowed)
{
    // Neither request fits the driver: scanning mode (terminal selector 1) has no V4L2 control
    // here, and six bytes don't match the extension control's length of 2.
    Bytes scanningMode(1, 0);
    Bytes longExtensionWrite = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(send(kTerminal, 1, 0x81, scanningMode));
    EXPECT_FALSE(send(kExtension, 2, 0x01, longExtensionWrite));
    EXPECT_EQ(raw.opens, 0) << "the kernel driver keeps the interface during normal use";
    ASSERT_FALSE(logLines.empty());

    transport->setRawAccessAllowed(true);
    raw.answer = QByteArray("\x01", 1);
    EXPECT_TRUE(send(kTerminal, 1, 0x81, scanningMode));
    EXPECT_EQ(scanningMode, Bytes{0x01});
    EXPECT_TRUE(send(kExtension, 2, 0x01, longExtensionWrite));
    ASSERT_EQ(raw.transfers.size(), 2u);
    // The raw transfer carries the caller's own fields: selector 2 in the high byte of value, unit
    // 4 in the high byte of index.
    EXPECT_EQ(raw.transfers[1].requestType, 0x21);
    EXPECT_EQ(raw.transfers[1].value, 0x0200);
    EXPECT_EQ(raw.transfers[1].index, 0x0400);
    EXPECT_EQ(raw.sentData.back(), QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    EXPECT_EQ(raw.opens, 1);
    EXPECT_EQ(io->openFds, 0) << "the node handle is dropped before the driver lets go";

    // close() leaves the raw claim in place, so the next write goes out without a second open.
    // Only switching raw access off gives the interface back in this sequence.
    EXPECT_TRUE(transport->close());
    EXPECT_TRUE(send(kExtension, 2, 0x01, longExtensionWrite));
    EXPECT_EQ(raw.opens, 1) << "a series of raw transfers keeps the interface";
    EXPECT_EQ(raw.closes, 0);
    transport->setRawAccessAllowed(false);
    EXPECT_EQ(raw.closes, 1) << "switching raw access off gives the interface back to the kernel driver";
    Bytes brightness(2, 0);
    EXPECT_TRUE(send(kProcessing, 2, 0x81, brightness)) << "and the driver carries requests again";
    EXPECT_EQ(brightness, (Bytes{0xF6, 0xFF}));
}

TEST_F(TransportFixture, PreferredRawAccessSendsEverythingRaw)
{
    transport->setRawAccessPreferred(true);
    ASSERT_TRUE(transport->open());
    // Brightness is a control the driver could carry; the empty call log shows that preferring raw
    // access bypasses the driver even then.
    Bytes brightness = {0x05, 0x00};
    EXPECT_TRUE(send(kProcessing, 2, 0x01, brightness));
    EXPECT_TRUE(io->calls.empty());
    ASSERT_EQ(raw.transfers.size(), 1u);
    EXPECT_EQ(raw.transfers[0].index, 0x0300);
    // The log belongs to the fixture, so the close count can still be read once the transport is
    // gone.
    transport.reset();
    EXPECT_EQ(raw.closes, 1) << "a transport that goes gives the interface back";
}

TEST_F(TransportFixture, DeniedOpensNameTheUdevRuleAndNeverSuggestRoot)
{
    io->openError = EACCES;
    Bytes data(2, 0);
    EXPECT_FALSE(send(kProcessing, 2, 0x81, data));
    raw.denied = true;
    // Allowing raw access covers requests the driver can't carry, not a node that refuses to open.
    // Preferring it, further down, makes the transport try the raw device itself, which is denied
    // as well.
    transport->setRawAccessAllowed(true);
    Bytes raw1(1, 0);
    EXPECT_FALSE(send(kTerminal, 1, 0x81, raw1));
    EXPECT_EQ(raw.opens, 0) << "a denied node never sends a request raw: the driver keeps the camera";
    transport->setRawAccessPreferred(true);
    EXPECT_FALSE(send(kTerminal, 1, 0x81, raw1));
    ASSERT_GE(logLines.size(), 2u);
    for (const QString& line : logLines) {
        if (line.contains(QStringLiteral("Permission denied"))) {
            EXPECT_TRUE(line.contains(QStringLiteral("70-kestrova.rules"))) << line.toStdString();
        }
        // Checked on every line, whatever the letter case, not only on those that report a denial.
        EXPECT_FALSE(line.contains(QStringLiteral("root"), Qt::CaseInsensitive)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("sudo"), Qt::CaseInsensitive)) << line.toStdString();
    }
    EXPECT_TRUE(logLines.front().contains(QStringLiteral("/dev/video7")));
}

TEST_F(TransportFixture, UnitKindsComeFromTheDescriptors)
{
    EXPECT_EQ(transport->unitKind(kTerminal), platform::UvcUnitKind::CameraTerminal);
    EXPECT_EQ(transport->unitKind(kProcessing), platform::UvcUnitKind::ProcessingUnit);
    EXPECT_EQ(transport->unitKind(kExtension), platform::UvcUnitKind::ExtensionUnit);
    // No descriptor declares unit 9, so its kind is Unknown rather than a guess.
    EXPECT_EQ(transport->unitKind(9), platform::UvcUnitKind::Unknown);

    // Truncated and zero-length descriptors end the walk without reading past the block.
    QByteArray broken = UvcDescriptorBuilder().processingUnit(5, {0x01}).build();
    // The length is given because the first byte is a zero, which would otherwise end the string
    // at once. The second block claims 0x40 (64) bytes but has 4; reading it as a unit would add
    // ID 9 and make the size check below fail.
    broken.append(QByteArray("\x00\x24\x06", 3));
    broken.append(QByteArray("\x40\x24\x06\x09", 4));
    const auto units = platform::uvcUnitsOfDescriptors(broken);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units.at(5), platform::UvcUnitKind::ProcessingUnit);
}

TEST_F(TransportFixture, OutOfRangeWriteFailsAndLeavesTheControl)
{
    Bytes tooBright = {0x00, 0x10}; // 4096, beyond the maximum of 64
    EXPECT_FALSE(send(kProcessing, 2, 0x01, tooBright));
    // The value from SetUp() is still there: the write is refused, not clamped to 64.
    EXPECT_EQ(io->controls[V4L2_CID_BRIGHTNESS].value, -10);
}
