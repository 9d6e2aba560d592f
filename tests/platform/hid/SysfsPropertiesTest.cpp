/*
 * Builds a throwaway sysfs tree on disk and checks what the HID and USB property readers make of
 * it, then runs the real backends once against the host machine. Each sysfs test makes its own
 * tree, reads it for a baseline, then rewrites or deletes single attributes and reads again, so a
 * later check in a test sees every earlier change. Both readers work on the same tree, which lets
 * the tests demand the same location and device number from the HID side and the USB side. The
 * attribute-size test bypasses the tree and calls the raw file reader on plain files.
 */
#include "platform/hid/HidManager.h"
#include "platform/hid/HidrawProperties.h"
#include "platform/sysfs/SysfsAttributes.h"
#include "platform/usb/UsbDeviceProperties.h"
#include "platform/usb/UsbWatcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A fake sysfs tree: a USB device with one HID interface and its hidraw node.
class FakeSysfs {
public:
    FakeSysfs()
    {
        // The folders nest as the kernel nests them: hub 2-3, device 2-3.1, its interface 1.3, the
        // HID device, the hidraw node. A reader handed the innermost folder has to find the rest
        // in its parents.
        usbFolder = dir.path() + QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb2/2-3/2-3.1");
        interfaceFolder = usbFolder + QStringLiteral("/2-3.1:1.3");
        hidFolder = interfaceFolder + QStringLiteral("/0003:328F:004C.000A");
        hidrawFolder = hidFolder + QStringLiteral("/hidraw/hidraw5");
        // Creates every folder on the way down, which must happen before the writes: QFile makes
        // files but no missing folders.
        QDir().mkpath(hidrawFolder);
        // Resolves to the folder of 2-3. A reader that climbs one level too far would pick up 1d6b
        // instead of 328f.
        write(usbFolder + QStringLiteral("/../idVendor"), "1d6b\n"); // the hub above
        write(usbFolder + QStringLiteral("/idVendor"), "328f\n");
        write(usbFolder + QStringLiteral("/idProduct"), "004c\n");
        write(usbFolder + QStringLiteral("/bcdDevice"), "0226\n");
        write(usbFolder + QStringLiteral("/serial"), "VX2024001\n");
        write(usbFolder + QStringLiteral("/product"), "VOCTA Talkdeck Q13A\n");
        write(usbFolder + QStringLiteral("/speed"), "12\n");
        write(usbFolder + QStringLiteral("/devnum"), "17\n");
        write(interfaceFolder + QStringLiteral("/bInterfaceNumber"), "03\n");
        write(hidFolder + QStringLiteral("/uevent"),
              "DRIVER=hid-generic\nHID_ID=0003:0000328F:0000004C\nHID_NAME=VOCTA Talkdeck Q13A\nHID_UNIQ=VX2024001\n");
        // Report id 7, 63 bytes in: 64 with the id.
        write(hidFolder + QStringLiteral("/report_descriptor"),
              QByteArray::fromHex("0600ff0901a1018507150026ff007508953f0901810209019102c0"));
    }

    // Returns void because ASSERT_TRUE needs that, which also rules it out in the constructor
    // itself; a failed open ends this call only. WriteOnly truncates, so writing an existing
    // attribute replaces it, and the file is closed on return, ready for the next read.
    static void write(const QString& path, const QByteArray& contents)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(contents);
    }
    void remove(const QString& path) { QFile::remove(path); }

    // Owns the tree: the folder and all below it are deleted with the fixture, so the paths are
    // good only while it lives.
    QTemporaryDir dir;
    QString usbFolder;
    QString interfaceFolder;
    QString hidFolder;
    QString hidrawFolder;
};

} // namespace

TEST(SysfsProperties, HidrawNodeReadsItsUsbDeviceInterfaceAndDescriptor)
{
    FakeSysfs sysfs;
    const platform::HidDeviceInfo info =
        platform::readHidrawProperties(sysfs.hidrawFolder, QStringLiteral("/dev/hidraw5"));
    EXPECT_EQ(info.path, QStringLiteral("/dev/hidraw5"));
    EXPECT_EQ(info.vendorId, 0x328F);
    EXPECT_EQ(info.productId, 0x004C);
    // The ids and the release are hexadecimal text ("0226" is 0x0226), while devnum below is
    // decimal ("17" is 17).
    EXPECT_EQ(info.releaseNumber, 0x0226);
    EXPECT_EQ(info.serialNumber, QStringLiteral("VX2024001"));
    EXPECT_EQ(info.productName, QStringLiteral("VOCTA Talkdeck Q13A"));
    EXPECT_EQ(info.interfaceNumber, 3);
    EXPECT_EQ(info.maxInputReportSize, 64);
    // Bus 2 fills the top byte, then each port of 2-3.1 takes one hex digit from the left: 02, 3,
    // 1 gives 0x02310000.
    EXPECT_EQ(info.locationId, 0x02310000u);
    EXPECT_EQ(info.usbDeviceNumber, 17u); // its USB device's: the same the USB side reads
}

TEST(SysfsProperties, MissingAttributesAndMalformedDescriptorLeaveFieldsEmpty)
{
    FakeSysfs sysfs;
    sysfs.remove(sysfs.usbFolder + QStringLiteral("/serial"));
    // The serial stands in two places, the USB attribute and HID_UNIQ, so both are emptied;
    // otherwise one could stand in for the other.
    FakeSysfs::write(sysfs.hidFolder + QStringLiteral("/uevent"), "HID_ID=0003:0000328F:0000004C\nHID_UNIQ=\n");
    FakeSysfs::write(sysfs.hidFolder + QStringLiteral("/report_descriptor"), QByteArray::fromHex("75089540 81"));
    platform::HidDeviceInfo info = platform::readHidrawProperties(sysfs.hidrawFolder, QStringLiteral("/dev/hidraw5"));
    // Null and not merely empty: the bare "HID_UNIQ=" must count as no serial at all.
    EXPECT_TRUE(info.serialNumber.isNull());
    EXPECT_EQ(info.maxInputReportSize, 0);
    // HID_ID is still there, so one missing or broken attribute must not spoil the others.
    EXPECT_EQ(info.productId, 0x004C);

    sysfs.remove(sysfs.hidFolder + QStringLiteral("/report_descriptor"));
    sysfs.remove(sysfs.interfaceFolder + QStringLiteral("/bInterfaceNumber"));
    info = platform::readHidrawProperties(sysfs.hidrawFolder, QStringLiteral("/dev/hidraw5"));
    EXPECT_EQ(info.maxInputReportSize, 0);
    // -1 marks an unknown interface, since 0 is a valid interface number.
    EXPECT_EQ(info.interfaceNumber, -1);
}

TEST(SysfsProperties, UsbDeviceIdentityAndSpeed)
{
    FakeSysfs sysfs;
    platform::UsbDeviceInfo info = platform::readUsbDeviceProperties(sysfs.usbFolder);
    EXPECT_EQ(info.vendorId, 0x328F);
    EXPECT_EQ(info.productId, 0x004C);
    EXPECT_EQ(info.bcdDevice, 0x0226);
    EXPECT_EQ(info.serialNumber, QStringLiteral("VX2024001"));
    EXPECT_EQ(info.deviceName, QStringLiteral("VOCTA Talkdeck Q13A"));
    EXPECT_EQ(info.locationId, 0x02310000u);
    EXPECT_EQ(info.usbDeviceNumber, 17u);
    EXPECT_TRUE(info.runsAtOtherThanHighSpeed()); // full speed

    // Only a known speed other than 480 Mbit/s counts as other: slower and faster ones both do,
    // and "1.5" shows that a fraction must be understood. With no speed attribute the answer is
    // false.
    const struct {
        const char* speed;
        bool other;
    } speeds[] = {{"480", false}, {"5000", true}, {"1.5", true}, {nullptr, false}};
    for (const auto& entry : speeds) {
        if (entry.speed != nullptr) {
            FakeSysfs::write(sysfs.usbFolder + QStringLiteral("/speed"), QByteArray(entry.speed) + '\n');
        } else {
            sysfs.remove(sysfs.usbFolder + QStringLiteral("/speed"));
        }
        EXPECT_EQ(platform::readUsbDeviceProperties(sysfs.usbFolder).runsAtOtherThanHighSpeed(), entry.other)
            << (entry.speed ? entry.speed : "none");
    }

    sysfs.remove(sysfs.usbFolder + QStringLiteral("/serial"));
    info = platform::readUsbDeviceProperties(sysfs.usbFolder);
    EXPECT_TRUE(info.serialNumber.isNull());

    // A number the bus cannot give, or none: unknown.
    for (const char* number : {"0\n", "128\n", "x\n"}) {
        // USB device addresses run from 1 to 127, so 0 and 128 lie just outside either end, and
        // "x" is no number.
        FakeSysfs::write(sysfs.usbFolder + QStringLiteral("/devnum"), number);
        EXPECT_EQ(platform::readUsbDeviceProperties(sysfs.usbFolder).usbDeviceNumber, 0u) << number;
    }
    sysfs.remove(sysfs.usbFolder + QStringLiteral("/devnum"));
    EXPECT_EQ(platform::readUsbDeviceProperties(sysfs.usbFolder).usbDeviceNumber, 0u);
}

// The real backends on this machine: they must start and stop cleanly, and never report a
// device that is not one of ours or a root hub.
// Attributes are read a page at a time up to 64 KiB: a short one whole, one across pages whole, a longer one cut.
TEST(SysfsProperties, AttributesAreReadWholeUpToTheirLimit)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* name;
        QByteArray contents;
        qsizetype read;
    } cases[] = {
        {"empty", QByteArray(), 0},
        {"short", QByteArray("0x328f\n"), 8},
        {"across pages", QByteArray(4096 * 3 + 17, 'a'), 4096 * 3 + 17},
        {"at the limit", QByteArray(64 * 1024, 'b'), 64 * 1024},
        {"past the limit", QByteArray(64 * 1024 + 5000, 'c'), 64 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(folder.path() + QLatin1Char('/') + QLatin1String(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.contents), c.contents.size());
        // Flushes QFile's buffer; the reader opens the path by itself and could otherwise find the
        // file short.
        file.close();
        const std::optional<QByteArray> read = platform::sysfs::readBinary(folder.path(), QLatin1String(c.name));
        // An empty file still gives a value, an empty array; only the missing file below gives
        // none.
        ASSERT_TRUE(read);
        // left() returns everything when asked for more than there is, so the 7 bytes of "short"
        // are expected whole, while the 70536 of "past the limit" are cut to 65536.
        EXPECT_EQ(*read, c.contents.left(c.read));
    }
    EXPECT_FALSE(platform::sysfs::readBinary(folder.path(), QStringLiteral("missing")));
}

TEST(RealBackends, StartCleanlyAndReportNothingForeign)
{
    auto hid = platform::HidManager::createReal();
    std::vector<platform::HidDeviceRef> matched;
    const bool opened = hid->open({{0x328F, 0x2015}},
                                  {[&](const platform::HidDeviceRef& device) { matched.push_back(device); }, {}, {}});
    (void)opened; // false only where udev itself is missing; both are clean starts
    // Nothing here waits or runs an event loop, so this sees what had been reported by now, and
    // passes without a check on a machine that has no such device.
    for (const auto& device : matched) {
        EXPECT_EQ(device->info().vendorId, 0x328F);
        EXPECT_EQ(device->info().productId, 0x2015);
    }
    // Closed while `matched` is still alive, because the arrival handler holds a reference to it.
    EXPECT_TRUE(hid->close());

    auto usb = platform::UsbWatcher::createReal();
    std::vector<platform::UsbDeviceInfo> arrived;
    usb->start({[&](const platform::UsbDeviceInfo& info) { arrived.push_back(info); }, {}});
    for (const auto& info : arrived) {
        // The last path segment is the device's sysfs name: root hubs are called usb1, usb2 and so
        // on, other devices by bus and port, such as 2-3.1.
        EXPECT_FALSE(info.sysPath.section(QLatin1Char('/'), -1).startsWith(QStringLiteral("usb")))
            << info.sysPath.toStdString();
        EXPECT_NE(info.arrivalId, 0u);
    }
    usb->stop();
}
