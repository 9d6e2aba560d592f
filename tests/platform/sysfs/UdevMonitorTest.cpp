// The udev watch of the platform (libudev's enumeration and its monitor, through the backends) against the kernel
// test bed.
#include "platform/sysfs/SysfsAttributes.h"
#include "platform/sysfs/UdevMonitor.h"
#include "platform/sysfs/UsbLocation.h"
#include "support/kernel/KernelUsb.h"
#include "support/kernel/KernelWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class UdevMonitorTest : public ::testing::Test {
protected:
    kernel::KernelWorld world;
    platform::UdevMonitor monitor{QStringLiteral("usb"), QStringLiteral("usb_device")};
    std::vector<std::pair<QString, platform::UdevDevice>> heard;

    std::vector<platform::UdevDevice> start()
    {
        monitor.onAdded = [this](const platform::UdevDevice& device) {
            heard.emplace_back(QStringLiteral("add"), device);
        };
        monitor.onRemoved = [this](const platform::UdevDevice& device) {
            heard.emplace_back(QStringLiteral("remove"), device);
        };
        monitor.onChanged = [this](const platform::UdevDevice& device) {
            heard.emplace_back(QStringLiteral("change"), device);
        };
        bool ok = false;
        std::vector<platform::UdevDevice> present = monitor.start(&ok);
        EXPECT_TRUE(ok);
        return present;
    }
    kernel::KernelDeviceRef addCamera(std::uint32_t locationId, std::uint32_t number, kernel::KernelTestBed::Udev udev)
    {
        kernel::KernelUsbDeviceFacts facts;
        facts.vendorId = 0x328F;
        facts.productId = 0x0036;
        facts.locationId = locationId;
        facts.deviceNumber = number;
        return world.bridge.usb().addDevice(facts, udev);
    }
};

// The start lists what udev has set up (the root hub too: its subsystem's users skip it), never a device udev is
// still working on; that one comes with its "add", and its sysfs files say what it is.
TEST_F(UdevMonitorTest, TheStartListsWhatUdevHasSetUpAndTheRestComesWithItsEvents)
{
    addCamera(0x01100000, 8, kernel::KernelTestBed::Udev::SetUp);
    const kernel::KernelDeviceRef pending = addCamera(0x01200000, 9, kernel::KernelTestBed::Udev::Pending);
    const std::vector<platform::UdevDevice> present = start();
    QStringList names;
    for (const platform::UdevDevice& device : present) {
        names << device.sysName;
    }
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("1-1"), QStringLiteral("usb1")}));

    world.bed.finishSetUp(pending);
    ASSERT_TRUE(world.waitFor([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard[0].first, QStringLiteral("add"));
    const platform::UdevDevice added = heard[0].second;
    EXPECT_EQ(added.sysName, QStringLiteral("1-2"));
    EXPECT_EQ(added.devNode, QStringLiteral("/dev/bus/usb/001/009"));
    EXPECT_EQ(added.usbDeviceNumber, 9U);
    EXPECT_EQ(platform::sysfs::readHex(added.sysPath, QStringLiteral("idVendor")), 0x328FU);
    EXPECT_EQ(platform::sysfs::locationIdForSysfsPath(added.sysPath), 0x01200000U);
    EXPECT_EQ(platform::sysfs::usbDeviceNumber(platform::sysfs::usbDeviceFolderFor(added.sysPath)), 9U);

    world.bed.change(pending);
    world.bed.remove(pending);
    ASSERT_TRUE(world.waitFor([&] { return heard.size() == 3; }));
    EXPECT_EQ(heard[1].first, QStringLiteral("change"));
    EXPECT_EQ(heard[2].first, QStringLiteral("remove"));
    EXPECT_EQ(heard[2].second.usbDeviceNumber, 9U); // the event says it, the device's files are gone
    EXPECT_FALSE(platform::sysfs::readHex(added.sysPath, QStringLiteral("idVendor")));
}

} // namespace
