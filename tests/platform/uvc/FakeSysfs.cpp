/*
 * Builds a small sysfs tree in a temporary folder out of real directories, text files and symbolic
 * links. The constructor makes the two folders that links and video nodes go into, so devices can
 * be added right away. Adding a device returns its real folder, which is then needed to attach a
 * video node.
 */
#include "FakeSysfs.h"

#include <QDir>
#include <QFile>

namespace uvctest {

namespace {

// Replaces what the file held. The folder must exist already, and a file that cannot be opened is
// skipped silently.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

QString hubFolder(const QString& root, int busNumber)
{
    return root + QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb%1").arg(busNumber);
}

} // namespace

// The root path is taken from the temporary folder, which therefore has to be declared before it.
FakeSysfs::FakeSysfs() : root_(temporary_.path() + QStringLiteral("/sys"))
{
    QDir().mkpath(root_ + QStringLiteral("/bus/usb/devices"));
    QDir().mkpath(root_ + QStringLiteral("/class/video4linux"));
}

QString FakeSysfs::addUsbDevice(const QString& name, std::uint16_t vendorId, std::uint16_t productId,
                                const QString& productName, int busNumber, int deviceAddress,
                                const QByteArray& descriptors)
{
    // Nested under its parent hub port the way the kernel nests them ("1-2.3" below "1-2").
    QString folder = hubFolder(root_, busNumber);
    // For "1-2.3" on bus 1 this leaves "2.3", and the loop goes down through "1-2" to "1-2.3"
    // below "usb1". The bus number in the name must match the one passed, since the folders use
    // the latter and the link uses the name.
    const QString ports = name.section(QLatin1Char('-'), 1);
    QString path = QStringLiteral("%1-").arg(busNumber);
    const QStringList parts = ports.split(QLatin1Char('.'));
    for (int i = 0; i < parts.size(); ++i) {
        path += (i > 0 ? QStringLiteral(".") : QString()) + parts[i];
        folder += QLatin1Char('/') + path;
    }
    QDir().mkpath(folder);
    // IDs are padded to four hex digits, so 0x36 is written as "0036" and a line break.
    writeFile(folder + QStringLiteral("/idVendor"), QByteArray::number(vendorId, 16).rightJustified(4, '0') + "\n");
    writeFile(folder + QStringLiteral("/idProduct"), QByteArray::number(productId, 16).rightJustified(4, '0') + "\n");
    if (!productName.isEmpty()) {
        writeFile(folder + QStringLiteral("/product"), productName.toUtf8() + "\n");
    }
    writeFile(folder + QStringLiteral("/busnum"), QByteArray::number(busNumber) + "\n");
    writeFile(folder + QStringLiteral("/devnum"), QByteArray::number(deviceAddress) + "\n");
    writeFile(folder + QStringLiteral("/descriptors"), descriptors);
    QFile::link(folder, root_ + QStringLiteral("/bus/usb/devices/") + name);
    return folder;
}

// Writes only the two ID files, with no bus number, device number or descriptors.
void FakeSysfs::addRootHub(int busNumber)
{
    const QString folder = hubFolder(root_, busNumber);
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/idVendor"), "1d6b\n");
    writeFile(folder + QStringLiteral("/idProduct"), "0002\n");
    QFile::link(folder, root_ + QStringLiteral("/bus/usb/devices/usb%1").arg(busNumber));
}

void FakeSysfs::addVideoNode(const QString& node, const QString& deviceFolder, int interfaceNumber, int index)
{
    // Interface 0 of the device folder "1-2.3" becomes "1-2.3/1-2.3:1.0". The name is taken from
    // the folder's last part, so the folder must be passed without a trailing slash.
    const QString interfaceFolder =
        deviceFolder + QLatin1Char('/') + QDir(deviceFolder).dirName() + QStringLiteral(":1.%1").arg(interfaceNumber);
    QDir().mkpath(interfaceFolder);
    const QString nodeFolder = root_ + QStringLiteral("/class/video4linux/") + node;
    QDir().mkpath(nodeFolder);
    QFile::link(interfaceFolder, nodeFolder + QStringLiteral("/device"));
    writeFile(nodeFolder + QStringLiteral("/index"), QByteArray::number(index) + "\n");
}

// Only the interface number and the given block vary. They are spliced between fixed bytes, and
// nothing is recomputed from the block's size.
QByteArray FakeSysfs::cameraDescriptors(const QByteArray& videoControlBlock, std::uint8_t videoControlInterface)
{
    QByteArray bytes;
    bytes += QByteArray::fromHex("12010002ef020140ad0b3412000101020301");
    bytes += QByteArray::fromHex("0902000002010080fa");
    bytes += QByteArray::fromHex("080b00020e030002");
    bytes += QByteArray::fromHex("0904") + QByteArray(1, static_cast<char>(videoControlInterface)) +
             QByteArray::fromHex("00010e010002");
    bytes += videoControlBlock;
    bytes += QByteArray::fromHex("07058303100006");
    bytes += QByteArray::fromHex("0525031000");
    bytes += QByteArray::fromHex("09040100000e020000");
    return bytes;
}

} // namespace uvctest
