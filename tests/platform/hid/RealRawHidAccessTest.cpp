// The real raw HID access (the chip SDK's hidapi enumeration, the sysfs properties, hidapi's open by path) against
// the kernel test bed: how a flasher finds and talks to an interface the device layer does not speak through.
#include "platform/hid/RawHidAccess.h"
#include "support/LogOfRun.h"
#include "support/kernel/KernelWorld.h"
#include "support/sim/SimDevice.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A speakerphone with its consumer-control interface and the boot loader's vendor interface.
sim::SimIdentity speakerphoneWithBootLoader(std::uint32_t locationId, const QString& serial)
{
    sim::SimIdentity identity;
    identity.vendorId = 0x328F;
    identity.productId = 0x0064;
    identity.serialNumber = serial;
    identity.productName = QStringLiteral("Maker Tonewell");
    identity.locationId = locationId;
    identity.interfaces = {sim::SimInterface{3, 32, 0x000C, 0x0001}, sim::SimInterface{4, 64, 0x0084, 0x0084}};
    return identity;
}

class BootLoader : public sim::SimDevice {
public:
    BootLoader(kernel::KernelWorld& world, sim::SimIdentity identity)
        : SimDevice(world.sim.hid, world.sim.usb, std::move(identity))
    {
        // Report 10, command 0x3F: the boot loader says it is ready, with the byte it was given.
        respond(0x0A, 0x3F, 0x00, [](const sim::SimRequest& request) {
            QByteArray reply(64, '\0');
            reply[0] = 0x0A;
            reply[1] = 0x40;
            reply[2] = request.bytes.size() > 3 ? request.bytes[3] : '\0';
            return sim::Replies{reply};
        });
    }
    ~BootLoader() override { stopAnswering(); }
};

class RealRawHidAccessTest : public ::testing::Test {
protected:
    kernel::KernelWorld world;
    std::shared_ptr<platform::RawHidAccess> access = platform::RawHidAccess::createReal();
};

TEST_F(RealRawHidAccessTest, ListsTheInterfacesWithTheirUsageAndTalksToTheBootLoader)
{
    BootLoader device(world, speakerphoneWithBootLoader(0x01230000, QStringLiteral("TW0001")));
    device.plug();
    const std::vector<platform::HidDeviceInfo> interfaces = access->interfaces(0x328F, 0x0064);
    ASSERT_EQ(interfaces.size(), 2U);
    const auto bootLoader = platform::RawHidAccess::firstWithUsage(interfaces, 0x84, 0x84);
    ASSERT_TRUE(bootLoader);
    EXPECT_EQ(bootLoader->interfaceNumber, 4);
    EXPECT_EQ(bootLoader->serialNumber, QStringLiteral("TW0001"));
    EXPECT_EQ(bootLoader->locationId, 0x01230000U);
    EXPECT_EQ(bootLoader->maxInputReportSize, 64);
    EXPECT_TRUE(platform::RawHidAccess::firstWithUsage(interfaces, 0x0C, 0x01));

    const platform::RawHidHandleRef handle = access->open(bootLoader->path);
    ASSERT_NE(handle, nullptr);
    std::array<std::uint8_t, 64> request{0x0A, 0x3F, 0x00, 0x5A};
    EXPECT_EQ(handle->write(request.data(), request.size()), 64);
    std::array<std::uint8_t, 64> reply{};
    int got = 0;
    ASSERT_TRUE(world.waitFor([&] { return (got = handle->readTimeout(reply.data(), reply.size(), 100)) > 0; }));
    EXPECT_EQ(got, 64);
    EXPECT_EQ(reply[1], 0x40);
    EXPECT_EQ(reply[2], 0x5A);
    ASSERT_EQ(device.writes().size(), 1U);
    EXPECT_EQ(device.writes()[0].bytes, QByteArray(reinterpret_cast<const char*>(request.data()), 64));

    device.unplug();
    EXPECT_EQ(handle->write(request.data(), request.size()), platform::RawHidHandle::kFailed);
    EXPECT_TRUE(handle->isGone());
}

// A flasher lists the boot loader, the device restarts meanwhile and another device takes the node's name: the open
// by the listed path is refused instead of reaching the other device.
TEST_F(RealRawHidAccessTest, AnOpenByAListedPathThatAnotherDeviceTookIsRefused)
{
    sim::SimIdentity single = speakerphoneWithBootLoader(0x01230000, QStringLiteral("TW0002"));
    single.interfaces = {sim::SimInterface{4, 64, 0x0084, 0x0084}};
    BootLoader first(world, single);
    first.plug();
    const auto listed = platform::RawHidAccess::firstWithUsage(access->interfaces(0x328F, 0x0064), 0x84, 0x84);
    ASSERT_TRUE(listed);
    first.unplug();
    sim::SimIdentity otherIdentity = single;
    otherIdentity.serialNumber = QStringLiteral("TW0003");
    otherIdentity.locationId = 0x01240000;
    BootLoader other(world, otherIdentity);
    other.plug();
    ASSERT_EQ(world.interfaceOf(other)->hidraw->nodePath(), listed->path);

    testsupport::LogOfRun log;
    EXPECT_EQ(access->open(listed->path), nullptr);
    EXPECT_TRUE(other.writes().empty());
    // Listed afresh, the other device opens.
    const auto now = platform::RawHidAccess::firstWithUsage(access->interfaces(0x328F, 0x0064), 0x84, 0x84);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->serialNumber, QStringLiteral("TW0003"));
    EXPECT_NE(access->open(now->path), nullptr);
}

} // namespace
