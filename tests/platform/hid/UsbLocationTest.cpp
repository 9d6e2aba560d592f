/*
 * Checks the translation between the kernel's USB names, 32-bit location ids and sysfs paths. One
 * table drives name to id, a second test takes ids back to names, and the last builds a small
 * sysfs-like tree in a temporary folder, so no USB hardware is needed.
 */
#include "platform/sysfs/UsbLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::sysfs::locationIdForSysfsPath;
using platform::sysfs::locationIdFromUsbName;

// The bus number fills the top byte and each port takes the next nibble down, so "3-1.4.2" becomes
// 03, 1, 4, 2 and three unused zero nibbles: 0x03142000.
TEST(UsbLocation, BusByteThenOnePortNibblePerHub)
{
    const struct {
        const char* name;
        std::optional<std::uint32_t> location;
    } cases[] = {
        {"1-2", 0x01200000},     {"1-2.3", 0x01230000},
        {"3-1.4.2", 0x03142000}, {"2-1.2.3.4.5.6", 0x02123456},
        {"255-15", 0xFFF00000},  {"1-2.3:1.0", 0x01230000},         // an interface belongs to its device
        {"usb1", std::nullopt},                                     // root hub
        {"1-0", std::nullopt},   {"1-16", std::nullopt},            // does not fit a nibble
        {"256-1", std::nullopt}, {"1-1.1.1.1.1.1.1", std::nullopt}, // deeper than six hubs
        {"1-", std::nullopt},    {"hidraw0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(locationIdFromUsbName(QString::fromLatin1(testCase.name)), testCase.location) << testCase.name;
    }
    EXPECT_TRUE(platform::sysfs::isRootHubName(QStringLiteral("usb12")));
    EXPECT_FALSE(platform::sysfs::isRootHubName(QStringLiteral("1-2")));
}

// The name a person reads back from a location id (the log says where a camera is this way).
TEST(UsbLocation, TheKernelNameComesBackFromTheLocation)
{
    for (const char* name : {"1-2", "1-2.3", "3-1.4.2", "2-1.2.3.4.5.6", "255-15"}) {
        const auto location = locationIdFromUsbName(QString::fromLatin1(name));
        ASSERT_TRUE(location.has_value()) << name;
        EXPECT_EQ(platform::sysfs::usbNameFromLocationId(*location), QString::fromLatin1(name));
    }
    // Port 2 without a bus, then bus 1 without a port: either half alone gives an empty name.
    EXPECT_EQ(platform::sysfs::usbNameFromLocationId(0x00200000), QString()) << "no bus";
    EXPECT_EQ(platform::sysfs::usbNameFromLocationId(0x01000000), QString()) << "no port";
}

TEST(UsbLocation, NodesBelowAUsbDeviceShareItsLocation)
{
    QTemporaryDir root;
    const QString device = root.path() + QStringLiteral("/devices/pci0000:00/usb1/1-4/1-4.2");
    const QString hidraw = device + QStringLiteral("/1-4.2:1.3/0003:328F:2005.0007/hidraw/hidraw2");
    const QString video = device + QStringLiteral("/1-4.2:1.0/video4linux/video0");
    ASSERT_TRUE(QDir().mkpath(hidraw));
    ASSERT_TRUE(QDir().mkpath(video));
    // Both the hub 1-4 and the device 1-4.2 below it look like USB devices here. The expected
    // 0x01420000, not the hub's 0x01400000, shows that the nearest one above the node decides.
    for (const QString& folder : {root.path() + QStringLiteral("/devices/pci0000:00/usb1/1-4"), device}) {
        QFile file(folder + QStringLiteral("/idVendor"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("328f\n");
    }
    EXPECT_EQ(locationIdForSysfsPath(hidraw), 0x01420000u);
    EXPECT_EQ(locationIdForSysfsPath(video), 0x01420000u);
    EXPECT_EQ(locationIdForSysfsPath(device), 0x01420000u);
    // No USB device lies on this path, so there is no id.
    EXPECT_EQ(locationIdForSysfsPath(root.path() + QStringLiteral("/devices/pci0000:00")), std::nullopt);
}
