#include "platform/serial/TtyDevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::SerialPortUsbDevice;

// A small sysfs tree: ttys below USB interfaces below USB devices (one behind a hub), and the
// ttys that belong to no USB device.
class SysfsTree {
public:
    SysfsTree()
    {
        const QString hub = device("usb1/1-2", {{"idVendor", "05e3"}, {"idProduct", "0610"}, {"serial", "HUB-1"}});
        const QString camera =
            device("usb1/1-2/1-2.3", {{"idVendor", "328f"}, {"idProduct", "0030"}, {"serial", "KJ3-0001"}});
        (void)hub;
        addTty(camera + "/1-2.3:1.2", "ttyACM2");
        addTty(camera + "/1-2.3:1.0", "ttyACM0");
        // No serial number of its own: none is taken from the hub above it.
        const QString bare = device("usb1/1-2/1-2.4", {{"idVendor", "328f"}, {"idProduct", "0031"}});
        addTty(bare + "/1-2.4:1.0", "ttyACM1");
        // A UART on the platform bus: a device, but not a USB one.
        addTty(root.filePath("devices/platform/serial8250"), "ttyS0");
        QDir().mkpath(root.filePath("class/tty/tty0")); // a virtual terminal: no device at all
    }
    QString path() const { return root.path(); }
    QString tty(const QString& name) const { return root.filePath("class/tty/" + name); }

private:
    QString device(const QString& where, const std::vector<std::pair<QString, QString>>& attributes)
    {
        const QString folder = root.filePath("devices/pci0000:00/0000:00:14.0/" + where);
        QDir().mkpath(folder);
        for (const auto& [name, value] : attributes) {
            QFile file(folder + "/" + name);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(value.toUtf8() + "\n");
            }
        }
        return folder;
    }
    void addTty(const QString& parent, const QString& name)
    {
        const QString folder = parent + "/tty/" + name;
        QDir().mkpath(folder);
        QDir().mkpath(root.filePath("class/tty"));
        QFile::link(folder, root.filePath("class/tty/" + name));
        QFile::link(parent, folder + "/device");
    }

    QTemporaryDir root;
};

TEST(TtyDevices, OnlyTtysWithADeviceAreListedInNameOrder)
{
    SysfsTree sysfs;
    std::vector<QString> names;
    for (const platform::UdevDevice& tty : platform::serial::deviceTtys(sysfs.path())) {
        names.push_back(tty.sysName);
        EXPECT_EQ(tty.devNode, "/dev/" + tty.sysName);
        EXPECT_TRUE(tty.sysPath.contains("/devices/")) << tty.sysPath.toStdString(); // the real folder
    }
    EXPECT_EQ(names, (std::vector<QString>{"ttyACM0", "ttyACM1", "ttyACM2", "ttyS0"}));
    EXPECT_TRUE(platform::serial::deviceTtys(sysfs.path() + "/absent").empty());
}

TEST(TtyDevices, UsbIdentityComesFromTheTtysOwnUsbDevice)
{
    SysfsTree sysfs;
    const SerialPortUsbDevice camera{
        .serialNumber = QStringLiteral("KJ3-0001"), .locationId = 0x01230000, .vendorId = 0x328f, .productId = 0x30};
    // Both interfaces of one device report the device, and the same location as its HID record.
    EXPECT_EQ(platform::serial::usbDeviceForTty(sysfs.tty("ttyACM0")), camera);
    EXPECT_EQ(platform::serial::usbDeviceForTty(sysfs.tty("ttyACM2")), camera);

    const SerialPortUsbDevice bare{
        .serialNumber = std::nullopt, .locationId = 0x01240000, .vendorId = 0x328f, .productId = 0x31};
    EXPECT_EQ(platform::serial::usbDeviceForTty(sysfs.tty("ttyACM1")), bare);

    EXPECT_EQ(platform::serial::usbDeviceForTty(sysfs.tty("ttyS0")), std::nullopt);
    EXPECT_EQ(platform::serial::usbDeviceForTty(sysfs.tty("tty0")), std::nullopt);
    EXPECT_EQ(platform::serial::usbDeviceForTty(QStringLiteral("/dev/pts/3")), std::nullopt);
}

} // namespace
