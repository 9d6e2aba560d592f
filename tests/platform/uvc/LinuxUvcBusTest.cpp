#include "FakeV4l2.h"

#include "platform/uvc/LinuxUvcBus.h"
#include "platform/uvc/UvcDescriptorBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <linux/videodev2.h>

using platform::LinuxUvcBus;
using platform::UvcDescriptorBuilder;
using uvctest::FakeRawAccess;
using uvctest::FakeV4l2Io;

namespace {

QByteArray videoControlBlock()
{
    return UvcDescriptorBuilder(0x0150)
        .cameraTerminal(1, {0x0A, 0x00, 0x00})
        .processingUnit(2, {0x01, 0x00}, 1)
        .outputTerminal(3, 2)
        .build();
}

// Device descriptor, configuration, interface association, the video-control interface with its
// class-specific block and interrupt endpoint, then the video-streaming interface.
QByteArray cameraDescriptors(std::uint8_t videoControlInterface = 0)
{
    QByteArray bytes;
    bytes += QByteArray::fromHex("12010002ef020140ad0b3412000101020301");
    bytes += QByteArray::fromHex("0902000002010080fa");
    bytes += QByteArray::fromHex("080b00020e030002");
    bytes += QByteArray::fromHex("0904") + QByteArray(1, static_cast<char>(videoControlInterface)) +
             QByteArray::fromHex(
                 "0001"
                 "0e0100"
                 "02");
    bytes += videoControlBlock();
    bytes += QByteArray::fromHex(
        "0705830310"
        "0006");
    bytes += QByteArray::fromHex("0525031000");
    bytes += QByteArray::fromHex(
        "090401000"
        "00e020000");
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A sysfs tree in a temporary folder: one camera at bus 1, ports 2.3 with a capture and a
// metadata node, a keyboard without video, and a root hub.
struct SysfsFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        root = temporary.path() + QStringLiteral("/sys");
        const QString hub = root + QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb1");
        camera = hub + QStringLiteral("/1-2/1-2.3");
        const QString keyboard = hub + QStringLiteral("/1-4");
        QDir().mkpath(camera + QStringLiteral("/1-2.3:1.0"));
        QDir().mkpath(keyboard);
        QDir().mkpath(root + QStringLiteral("/bus/usb/devices"));
        QDir().mkpath(root + QStringLiteral("/class/video4linux/video2"));
        QDir().mkpath(root + QStringLiteral("/class/video4linux/video3"));
        QDir().mkpath(root + QStringLiteral("/class/video4linux/video0"));

        writeFile(camera + QStringLiteral("/idVendor"), "0bad\n");
        writeFile(camera + QStringLiteral("/idProduct"), "1234\n");
        writeFile(camera + QStringLiteral("/product"), "Conference Cam\n");
        writeFile(camera + QStringLiteral("/busnum"), "1\n");
        writeFile(camera + QStringLiteral("/devnum"), "7\n");
        writeFile(camera + QStringLiteral("/descriptors"), cameraDescriptors());
        writeFile(keyboard + QStringLiteral("/idVendor"), "046d\n");
        writeFile(keyboard + QStringLiteral("/idProduct"), "c31c\n");
        writeFile(keyboard + QStringLiteral("/descriptors"), QByteArray::fromHex("12010002000000084d046cc3"));
        writeFile(hub + QStringLiteral("/idVendor"), "1d6b\n");
        writeFile(hub + QStringLiteral("/idProduct"), "0002\n");

        const QString devices = root + QStringLiteral("/bus/usb/devices/");
        QFile::link(camera, devices + QStringLiteral("1-2.3"));
        QFile::link(camera + QStringLiteral("/1-2.3:1.0"), devices + QStringLiteral("1-2.3:1.0"));
        QFile::link(keyboard, devices + QStringLiteral("1-4"));
        QFile::link(hub, devices + QStringLiteral("usb1"));

        // video3 is the camera's metadata node, video2 its capture node, video0 someone else's.
        const QString nodes = root + QStringLiteral("/class/video4linux/");
        QFile::link(camera + QStringLiteral("/1-2.3:1.0"), nodes + QStringLiteral("video2/device"));
        QFile::link(camera + QStringLiteral("/1-2.3:1.0"), nodes + QStringLiteral("video3/device"));
        QFile::link(keyboard, nodes + QStringLiteral("video0/device"));
        writeFile(nodes + QStringLiteral("video2/index"), "0\n");
        writeFile(nodes + QStringLiteral("video3/index"), "1\n");
        writeFile(nodes + QStringLiteral("video0/index"), "0\n");

        io = std::make_shared<FakeV4l2Io>();
        io->controls[V4L2_CID_BRIGHTNESS] = {-64, 64, 1, 0, 12, {}};
        bus = std::make_unique<LinuxUvcBus>(root, QStringLiteral("/dev"), io,
                                            [this] { return std::make_unique<FakeRawAccess>(&raw); });
    }

    QTemporaryDir temporary;
    QString root;
    QString camera;
    std::shared_ptr<FakeV4l2Io> io;
    FakeRawAccess::Log raw;
    std::unique_ptr<LinuxUvcBus> bus;
};

}  // namespace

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
    EXPECT_LE(partial->classSpecificDescriptors.size(), 20);
}
