/*
 * Runs LinuxUvcBus over a made-up sysfs tree and an in-memory V4L2 node, so no camera is needed.
 * The fixture writes the devices and their video nodes, the bus lists them, and openVideoControl()
 * turns a listed device into a transport whose requests end in the shared FakeV4l2Io. The
 * descriptor test needs no fixture: it hands damaged byte blocks straight to the static
 * findVideoControlInterface().
 */
#include "FakeSysfs.h"
#include "FakeV4l2.h"

#include "platform/uvc/LinuxUvcBus.h"
#include "platform/uvc/UvcDescriptorBuilder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <linux/videodev2.h>

using platform::LinuxUvcBus;
using platform::UvcDescriptorBuilder;
using uvctest::FakeRawAccess;
using uvctest::FakeV4l2Io;

namespace {

// Each unit names its source by ID, 1 to 2 to 3. Bit 0 of the processing unit's control bitmap
// offers brightness, the control that the tests below read.
QByteArray videoControlBlock()
{
    return UvcDescriptorBuilder(0x0150)
        .cameraTerminal(1, {0x0A, 0x00, 0x00})
        .processingUnit(2, {0x01, 0x00}, 1)
        .outputTerminal(3, 2)
        .build();
}

QByteArray cameraDescriptors(std::uint8_t videoControlInterface = 0)
{
    return uvctest::FakeSysfs::cameraDescriptors(videoControlBlock(), videoControlInterface);
}

// One camera at bus 1, ports 2.3 with a capture and a metadata node, a keyboard without video
// (but with someone else's video node), and a root hub.
struct SysfsFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(sysfs.isValid());
        // The name gives the location ID: bus 1 in the top byte, then one hex digit for each port,
        // so "1-2.3" becomes 0x01230000 and "1-4" becomes 0x01400000.
        const QString camera = sysfs.addUsbDevice(QStringLiteral("1-2.3"), 0x0BAD, 0x1234,
                                                  QStringLiteral("Conference Cam"), 1, 7, cameraDescriptors());
        const QString keyboard = sysfs.addUsbDevice(QStringLiteral("1-4"), 0x046D, 0xC31C, QString(), 1, 3,
                                                    QByteArray::fromHex("12010002000000084d046cc3"));
        sysfs.addRootHub(1);
        // The value is written with a trailing newline, as sysfs does; the listing must give back
        // "CAM-0042" without it.
        QFile serial(camera + QStringLiteral("/serial"));
        ASSERT_TRUE(serial.open(QIODevice::WriteOnly));
        serial.write("CAM-0042\n");
        serial.close();
        // The last argument is the node's index: the capture node is the one with index 0. The
        // metadata node goes in first, and the keyboard owns the lowest number, so neither the
        // order of creation nor the lowest number leads to video2.
        sysfs.addVideoNode(QStringLiteral("video3"), camera, 0, 1);
        sysfs.addVideoNode(QStringLiteral("video2"), camera, 0, 0);
        sysfs.addVideoNode(QStringLiteral("video0"), keyboard, 0, 0);

        io = std::make_shared<FakeV4l2Io>();
        io->controls[V4L2_CID_BRIGHTNESS] = {-64, 64, 1, 0, 12, {}};
        bus = std::make_unique<LinuxUvcBus>(sysfs.root(), QStringLiteral("/dev"), io,
                                            [this] { return std::make_unique<FakeRawAccess>(&raw); });
    }

    uvctest::FakeSysfs sysfs;
    std::shared_ptr<FakeV4l2Io> io;
    FakeRawAccess::Log raw;
    std::unique_ptr<LinuxUvcBus> bus;
};

} // namespace

TEST_F(SysfsFixture, ListsUsbDevicesWithLocationIdsAndSkipsRootHubs)
{
    const auto devices = bus->devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, QStringLiteral("Conference Cam"));
    EXPECT_EQ(devices[0].vendorId, 0x0BAD);
    EXPECT_EQ(devices[0].productId, 0x1234);
    EXPECT_EQ(devices[0].locationId, 0x01230000u);
    EXPECT_EQ(devices[0].busNumber, 1);
    EXPECT_EQ(devices[0].deviceAddress, 7);
    EXPECT_EQ(devices[1].locationId, 0x01400000u);
    EXPECT_TRUE(devices[1].name.isNull()) << "a device without a product string has no name";
    EXPECT_EQ(devices[0].serialNumber, QStringLiteral("CAM-0042"));
    EXPECT_TRUE(devices[1].serialNumber.isEmpty());
}

TEST_F(SysfsFixture, FindsTheCaptureNodeAndTheVideoControlInterface)
{
    const auto devices = bus->devices();
    EXPECT_EQ(bus->videoNodeFor(devices[0].sysfsPath), QStringLiteral("/dev/video2"));
    EXPECT_EQ(bus->openVideoControl(devices[1]), nullptr) << "a keyboard has no video-control interface";

    auto transport = bus->openVideoControl(devices[0]);
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->interfaceNumber(), 0);
    EXPECT_TRUE(transport->classSpecificDescriptors().startsWith(videoControlBlock()));

    // GET_CUR (0x81) of selector 2 on unit 2, interface 0: the selector sits in the high byte of
    // value, the unit in the high byte of index. The answer is little-endian, so a brightness of
    // 12 fills the first byte.
    std::uint8_t value[2] = {0, 0};
    platform::UvcRequest request;
    request.requestType = 0xA1;
    request.request = 0x81;
    request.value = 0x0200;
    request.index = 0x0200;
    request.length = 2;
    request.data = value;
    ASSERT_TRUE(transport->open());
    EXPECT_TRUE(transport->controlRequest(request));
    EXPECT_TRUE(transport->close());
    EXPECT_EQ(value[0], 12);
    EXPECT_EQ(io->openedPaths, std::vector<QString>{QStringLiteral("/dev/video2")});
}

TEST_F(SysfsFixture, TransportOutlivesItsBus)
{
    auto transport = bus->openVideoControl(bus->devices()[0]);
    ASSERT_NE(transport, nullptr);
    // The request below comes without an earlier open(), so the transport must find and open its
    // node with nothing borrowed from the destroyed bus.
    bus.reset();
    std::uint8_t value[2] = {0, 0};
    platform::UvcRequest request;
    request.requestType = 0xA1;
    request.request = 0x81;
    request.value = 0x0200;
    request.index = 0x0200;
    request.length = 2;
    request.data = value;
    EXPECT_TRUE(transport->controlRequest(request));
    EXPECT_EQ(value[0], 12);
}

TEST(LinuxUvcBusDescriptors, MalformedDescriptorsNeverReadPastTheBlock)
{
    const QByteArray good = cameraDescriptors(2);
    const auto found = LinuxUvcBus::findVideoControlInterface(good);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->interfaceNumber, 2);

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // A zero length would keep a walk on the same spot for ever. The cut leaves 18 device, 9
    // configuration and 8 association bytes, then 5 of the interface descriptor's 9. The last case
    // declares 18 bytes (0x12) but holds 11.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"zero length before the interface", QByteArray(1, '\0') + good.mid(1)},
        {"cut inside the interface descriptor", good.left(18 + 9 + 8 + 5)},
        {"length past the end", QByteArray::fromHex("12010002ef0201400000ff")},
    };
    for (const Case& c : cases) {
        const auto result = LinuxUvcBus::findVideoControlInterface(c.bytes);
        EXPECT_FALSE(result.has_value()) << c.what;
    }
    // Cut inside the class-specific block: what lies before the cut is kept, nothing after.
    const QByteArray cut = good.left(18 + 9 + 8 + 9 + 20);
    const auto partial = LinuxUvcBus::findVideoControlInterface(cut);
    ASSERT_TRUE(partial.has_value());
    // Only an upper bound, since 20 bytes of the block remain: it holds whether a descriptor cut
    // in its middle is kept in part or dropped.
    EXPECT_LE(partial->classSpecificDescriptors.size(), 20);
}
