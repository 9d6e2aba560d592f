/*
 * Exercises raw HID access on two footings. The fixture tests run the simulated access over a
 * simulated manager: they plug interfaces, list them by vendor and product, pick one by usage,
 * open it by path and then read and write, with time-outs counted on a virtual clock. The plain
 * tests run the real access, once over a fake enumerator and a temporary sysfs tree to show which
 * source supplies which property, and once as the default that a context hands out.
 */
#include "chipsdk/link/FakeHidBackend.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/hid/RawHidAccess.h"
#include "platform/hid/SimRawHidAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Usage page 0x84 gets interface number 4 and other pages get 3, so the number alone tells two
// interfaces of one device apart. The remaining identity is the same for each call; a test that
// needs a different device changes the result before plugging it.
platform::HidDeviceInfo simulatedInterface(const QString& path, std::uint16_t usagePage, std::uint16_t usage)
{
    platform::HidDeviceInfo info;
    info.path = path;
    info.vendorId = 0x328F;
    info.productId = 0x0064;
    info.serialNumber = QStringLiteral("TW0001");
    info.locationId = 0x01230000;
    info.interfaceNumber = usagePage == 0x84 ? 4 : 3;
    info.usagePage = usagePage;
    info.usage = usage;
    return info;
}

class SimRawHidAccessTest : public ::testing::Test {
protected:
    platform::AppContext context;
    // Declared after the context and before the other members: the scope is built on a live
    // context, the objects below are created inside it, and destruction runs in the reverse order.
    platform::AppContext::Scope scope{context};
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<platform::SimHidManager> hid = platform::SimHidManager::create();
    std::shared_ptr<platform::SimRawHidAccess> access = platform::SimRawHidAccess::create(hid);

    void SetUp() override
    {
        context.set<platform::Clock>(clock);
        // A waiting read moves the virtual time forward by itself, so a time-out of 1000 ms ends
        // without anybody else advancing the clock.
        clock->setAutoAdvance(true);
    }
};

TEST_F(SimRawHidAccessTest, ListsTheInterfacesOfADeviceWithTheirUsage)
{
    hid->plug(simulatedInterface(QStringLiteral("sim-consumer"), 0x0C, 0x01));
    hid->plug(simulatedInterface(QStringLiteral("sim-zlb"), 0x84, 0x84));
    auto other = simulatedInterface(QStringLiteral("sim-other"), 0x84, 0x84);
    other.productId = 0x0065;
    hid->plug(other);

    // Three interfaces are plugged but one has product 0x0065, so two remain, in the order they
    // were plugged.
    const auto interfaces = access->interfaces(0x328F, 0x0064);
    ASSERT_EQ(interfaces.size(), 2U);
    EXPECT_EQ(interfaces[0].usagePage, 0x0C);
    const auto bootLoader = platform::RawHidAccess::firstWithUsage(interfaces, 0x84, 0x84);
    ASSERT_TRUE(bootLoader);
    EXPECT_EQ(bootLoader->path, QStringLiteral("sim-zlb"));
    EXPECT_EQ(bootLoader->serialNumber, QStringLiteral("TW0001"));
    EXPECT_EQ(bootLoader->locationId, 0x01230000U);
    EXPECT_EQ(bootLoader->interfaceNumber, 4);
    // Page and usage have to match on the same interface: 0x84 and 0x01 both occur in the list,
    // but not together.
    EXPECT_FALSE(platform::RawHidAccess::firstWithUsage(interfaces, 0x84, 0x01));
    EXPECT_TRUE(access->interfaces(0x328F, 0x9999).empty());
}

TEST_F(SimRawHidAccessTest, AHandleWritesReadsAndNoticesThatTheDeviceLeft)
{
    auto device = hid->plug(simulatedInterface(QStringLiteral("sim-zlb"), 0x84, 0x84));
    EXPECT_EQ(access->open(QStringLiteral("sim-none")), nullptr);
    auto handle = access->open(QStringLiteral("sim-zlb"));
    ASSERT_NE(handle, nullptr);

    // The device layer has not opened the device: the raw handle is an open file of its own.
    const std::uint8_t report[4] = {10, 0x3F, 0, 0};
    EXPECT_EQ(handle->write(report, sizeof report), 4);
    ASSERT_EQ(device->writes().size(), 1U);
    EXPECT_EQ(device->writes()[0].bytes.toHex(), "0a3f0000");

    std::uint8_t buffer[64] = {};
    // Nothing has been sent yet, so the time-out gives 0, which callers can tell from kFailed.
    EXPECT_EQ(handle->readTimeout(buffer, sizeof buffer, 1000), 0);
    EXPECT_EQ(clock->nowMs(), 1000); // the time-out ran on the platform clock
    ASSERT_TRUE(device->injectInputReport(QByteArray::fromHex("0a3f0003c001c0")));
    ASSERT_TRUE(device->injectInputReport(QByteArray::fromHex("09")));
    EXPECT_EQ(handle->readTimeout(buffer, sizeof buffer, 1000), 7);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer), 7).toHex(), "0a3f0003c001c0");
    // The result is the length of the report, not the room in the buffer: the second report has
    // one byte although two would fit.
    EXPECT_EQ(handle->readTimeout(buffer, 2, 1000), 1); // reports come one at a time, in order
    EXPECT_FALSE(handle->isGone());

    hid->unplug(device);
    EXPECT_TRUE(handle->isGone());
    EXPECT_EQ(handle->write(report, sizeof report), platform::RawHidHandle::kFailed);
    // A device that has left fails the read instead of looking like another time-out.
    EXPECT_EQ(handle->readTimeout(buffer, sizeof buffer, 1000), platform::RawHidHandle::kFailed);
    EXPECT_EQ(access->open(QStringLiteral("sim-zlb")), nullptr);
}

TEST(RealRawHidAccess, TakesUsageFromTheEnumeratorAndTheRestFromSysfs)
{
    // A fake sysfs tree: USB device 2-3.1 with interface 3, its HID device and hidraw node, and the class link.
    QTemporaryDir dir;
    const QString usbFolder = dir.path() + QStringLiteral("/devices/usb2/2-3/2-3.1");
    const QString hidFolder = usbFolder + QStringLiteral("/2-3.1:1.3/0003:328F:0064.000A");
    const QString hidrawFolder = hidFolder + QStringLiteral("/hidraw/hidraw5");
    ASSERT_TRUE(QDir().mkpath(hidrawFolder));
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/class/hidraw")));
    // The properties lie above the link's target: the HID folder with uevent is two levels up from
    // hidraw5, the interface folder three and the USB device folder four.
    ASSERT_TRUE(QFile::link(hidrawFolder, dir.path() + QStringLiteral("/class/hidraw/hidraw5")));
    // A failed ASSERT_TRUE leaves just this lambda, not the test, so the test would carry on
    // without that file.
    auto write = [](const QString& path, const QByteArray& contents) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(contents);
    };
    write(usbFolder + QStringLiteral("/idVendor"), "328f\n");
    write(usbFolder + QStringLiteral("/idProduct"), "0064\n");
    write(usbFolder + QStringLiteral("/serial"), "TWSYSFS01\n");
    write(usbFolder + QStringLiteral("/2-3.1:1.3/bInterfaceNumber"), "03\n");
    write(hidFolder + QStringLiteral("/uevent"), "HID_ID=0003:0000328F:00000064\n");

    auto enumerator = std::make_shared<chipsdk::FakeHidBackend>();
    chipsdk::HidDeviceInfo present;
    present.vendorId = 0x328F;
    present.productId = 0x0064;
    present.usagePage = 0x84;
    present.usage = 0x84;
    // Differs from the serial number in the sysfs tree, so the result shows which source was used.
    present.serialNumber = L"TWHIDAPI";
    present.path = "/dev/hidraw5";
    enumerator->plug(present, nullptr);
    chipsdk::HidDeviceInfo withoutSysfs = present;
    // The tree has no class link named hidraw9, which makes this the interface without sysfs
    // properties.
    withoutSysfs.path = "/dev/hidraw9";
    withoutSysfs.usagePage = 0x0C;
    withoutSysfs.usage = 0x01;
    enumerator->plug(withoutSysfs, nullptr);

    auto access = platform::RawHidAccess::createReal(enumerator, dir.path() + QStringLiteral("/class/hidraw"));
    const auto interfaces = access->interfaces(0x328F, 0x0064);
    ASSERT_EQ(interfaces.size(), 2U);
    EXPECT_EQ(interfaces[0].path, QStringLiteral("/dev/hidraw5"));
    EXPECT_EQ(interfaces[0].usagePage, 0x84);
    EXPECT_EQ(interfaces[0].usage, 0x84);
    EXPECT_EQ(interfaces[0].serialNumber, QStringLiteral("TWSYSFS01"));
    EXPECT_EQ(interfaces[0].interfaceNumber, 3);
    // Built from the folder name 2-3.1: bus 2 gives the top byte 0x02, then ports 3 and 1 take one
    // hex digit each, 0x02310000.
    EXPECT_EQ(interfaces[0].locationId, 0x02310000U);
    // No sysfs entry: the enumerator's serial number stands in.
    EXPECT_EQ(interfaces[1].serialNumber, QStringLiteral("TWHIDAPI"));
    EXPECT_EQ(interfaces[1].usagePage, 0x0C);
    // The enumerator has no location to offer, so it stays 0.
    EXPECT_EQ(interfaces[1].locationId, 0U);

    EXPECT_EQ(access->open(dir.path() + QStringLiteral("/no-such-node")), nullptr);
}

TEST(RealRawHidAccess, IsTheDefaultOfAContextWithoutOne)
{
    platform::AppContext context;
    platform::AppContext::Scope scope(context);
    auto access = platform::RawHidAccess::shared();
    ASSERT_NE(access, nullptr);
    // The second call returns the same object, so callers in one context share one access.
    EXPECT_EQ(platform::RawHidAccess::shared(), access);
    EXPECT_TRUE(access->interfaces(0x328F, 0xFFFE).empty()); // hidapi enumerates; no such device here
}

} // namespace
