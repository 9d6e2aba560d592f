// What the kernel shows of a device in sysfs: the USB device's attributes (ids, release, serial, product, speed),
// its HID interface's number, uevent and report descriptor, read into the records discovery hands on; the
// kernel's USB device names that location ids are built from; and the single-attribute readers. The kernel
// writes these files, but a driver (or a fake tree) can put anything there.
//
// Input: the USB device name to parse (a chunk), then one chunk per attribute of the tree, in the order of
// kAttributes; whatever is left is the report descriptor.
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/QtFuzzSupport.h"
#include "platform/hid/HidrawProperties.h"
#include "platform/sysfs/SysfsAttributes.h"
#include "platform/sysfs/UsbLocation.h"
#include "platform/usb/UsbDeviceProperties.h"

#include <QDir>
#include <QFile>

namespace sysfs = platform::sysfs;

namespace {

// A USB device at bus 2, ports 3.1, with one HID interface and its hidraw node.
struct Tree {
    Tree()
    {
        usb = fuzzsupport::scratchFolder().path() + QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb2/2-3/2-3.1");
        interface = usb + QStringLiteral("/2-3.1:1.3");
        hid = interface + QStringLiteral("/0003:328F:004C.000A");
        hidraw = hid + QStringLiteral("/hidraw/hidraw5");
        QDir().mkpath(hidraw);
    }
    QString usb;
    QString interface;
    QString hid;
    QString hidraw;
};

struct Attribute {
    QString Tree::*folder;
    const char* name;
};

const Attribute kAttributes[] = {
    {&Tree::usb, "idVendor"},  {&Tree::usb, "idProduct"},
    {&Tree::usb, "bcdDevice"}, {&Tree::usb, "serial"},
    {&Tree::usb, "product"},   {&Tree::usb, "speed"},
    {&Tree::usb, "busnum"},    {&Tree::interface, "bInterfaceNumber"},
    {&Tree::hid, "uevent"},
};

void write(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_REQUIRE(file.write(contents) == contents.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Tree tree;
    fuzzsupport::FuzzInput input(data, size);

    const QString name = QString::fromUtf8(fuzzsupport::toByteArray(input.takeChunk()));
    if (const std::optional<std::uint32_t> location = sysfs::locationIdFromUsbName(name)) {
        FUZZ_REQUIRE(!sysfs::isRootHubName(name));
        FUZZ_REQUIRE((*location & 0x00FFFFFF) != 0); // at least one port
    }

    for (const Attribute& attribute : kAttributes) {
        const QByteArray contents = fuzzsupport::toByteArray(input.takeChunk());
        const QString folder = tree.*attribute.folder;
        write(folder + QLatin1Char('/') + QLatin1String(attribute.name), contents);
        const QString key = QLatin1String(attribute.name);
        if (const std::optional<QString> text = sysfs::readText(folder, key))
            FUZZ_REQUIRE(!text->endsWith(QLatin1Char('\n')) && !text->endsWith(QChar(0)));
        (void)sysfs::readHex(folder, key);
        (void)sysfs::readDecimal(folder, key);
        FUZZ_REQUIRE(sysfs::readBinary(folder, key) == contents);
    }
    for (const char* key : {"DRIVER", "HID_ID", "HID_NAME", "HID_UNIQ", ""})
        (void)sysfs::readUeventValue(tree.hid, QString::fromLatin1(key));
    write(tree.hid + QStringLiteral("/report_descriptor"), fuzzsupport::toByteArray(input.takeRest()));

    // Whatever the attributes hold, the records keep the device's place: it comes from the folders, not the files.
    const platform::UsbDeviceInfo usb = platform::readUsbDeviceProperties(tree.usb);
    FUZZ_REQUIRE(usb.locationId == 0x02310000u);
    const platform::HidDeviceInfo hid = platform::readHidrawProperties(tree.hidraw, QStringLiteral("/dev/hidraw5"));
    FUZZ_REQUIRE(hid.path == QStringLiteral("/dev/hidraw5"));
    FUZZ_REQUIRE(hid.locationId == 0x02310000u);
    FUZZ_REQUIRE(hid.maxInputReportSize >= 0);
    return 0;
}
