// The real USB watcher (libudev's "usb"/"usb_device" enumeration and monitor, the sysfs attributes, the location of
// the port path) against the kernel test bed.
#include "platform/usb/UsbWatcher.h"
#include "support/kernel/KernelWorld.h"
#include "support/sim/SimDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

sim::SimIdentity cameraAt(std::uint32_t locationId)
{
    sim::SimIdentity identity;
    identity.vendorId = 0x328F;
    identity.productId = 0x0036;
    identity.release = 0x0105;
    identity.serialNumber = QStringLiteral("CAM0001");
    identity.productName = QStringLiteral("Maker Camera");
    identity.locationId = locationId;
    identity.speed = QStringLiteral("5000");
    identity.interfaces = {};
    return identity;
}

class RealUsbWatcherTest : public ::testing::Test {
protected:
    kernel::KernelWorld world;
    std::shared_ptr<platform::UsbWatcher> watcher = platform::UsbWatcher::createReal();
    std::vector<platform::UsbDeviceInfo> arrived;
    std::vector<platform::UsbDeviceInfo> removed;

    void start()
    {
        watcher->start({[this](const platform::UsbDeviceInfo& info) { arrived.push_back(info); },
                        [this](const platform::UsbDeviceInfo& info) { removed.push_back(info); }});
    }
    void TearDown() override { watcher->stop(); }
};

TEST_F(RealUsbWatcherTest, ADevicePresentAtStartComesWithItsIdentityAndTheRootHubsDoNot)
{
    sim::SimDevice camera(world.sim.hid, world.sim.usb, cameraAt(0x01230000));
    camera.plug();
    start();
    ASSERT_EQ(arrived.size(), 1U);
    const platform::UsbDeviceInfo& info = arrived[0];
    EXPECT_EQ(info.vendorId, 0x328F);
    EXPECT_EQ(info.productId, 0x0036);
    EXPECT_EQ(info.bcdDevice, 0x0105);
    EXPECT_EQ(info.serialNumber, QStringLiteral("CAM0001"));
    EXPECT_EQ(info.deviceName, QStringLiteral("Maker Camera"));
    EXPECT_EQ(info.speed, QStringLiteral("5000"));
    EXPECT_TRUE(info.runsAtOtherThanHighSpeed());
    ASSERT_TRUE(info.locationId);
    EXPECT_EQ(*info.locationId, 0x01230000U);
    EXPECT_NE(info.usbDeviceNumber, 0U);
    EXPECT_TRUE(info.sysPath.endsWith(QStringLiteral("/1-2.3")));

    camera.unplug();
    ASSERT_TRUE(world.waitFor([&] { return removed.size() == 1; }));
    EXPECT_EQ(removed[0].arrivalId, info.arrivalId);
    EXPECT_EQ(removed[0].usbDeviceNumber, info.usbDeviceNumber);
}

// A device that restarts comes back at its port, its sysfs folder the same, under a new device number; its events
// may be handled after both have happened: each says which appearance it is about.
TEST_F(RealUsbWatcherTest, EventsHandledLateNameTheAppearanceTheyAreAbout)
{
    start();
    sim::SimDevice camera(world.sim.hid, world.sim.usb, cameraAt(0x01230000));
    camera.plug();
    ASSERT_TRUE(world.waitFor([&] { return arrived.size() == 1; }));
    const std::uint32_t before = arrived[0].usbDeviceNumber;

    world.bed.holdEvents();
    camera.unplug();
    camera.plug();
    world.bed.sendHeldEvents();
    ASSERT_TRUE(world.waitFor([&] { return removed.size() == 1 && arrived.size() == 2; }));
    EXPECT_EQ(removed[0].usbDeviceNumber, before);
    EXPECT_NE(arrived[1].usbDeviceNumber, before);
    EXPECT_EQ(arrived[1].sysPath, arrived[0].sysPath);
}

// A device udev has not set up yet is left to its "add".
TEST_F(RealUsbWatcherTest, ADeviceUdevHasNotSetUpComesWithItsEvent)
{
    world.bed.holdEvents();
    sim::SimDevice camera(world.sim.hid, world.sim.usb, cameraAt(0x01200000));
    camera.plug();
    start();
    EXPECT_TRUE(arrived.empty());
    world.bed.sendHeldEvents();
    ASSERT_TRUE(world.waitFor([&] { return arrived.size() == 1; }));
    EXPECT_EQ(arrived[0].locationId.value_or(0), 0x01200000U);
}

} // namespace
