// The real serial ports (RealSerialPortList with its udev watch on "tty", TtyPort, the sysfs walk
// of TtyDevices) over the kernel test bed: /dev/ttyACMn nodes below a USB device, their uevents,
// bytes both ways and the unplug of a port in the middle of a transfer.
#include "platform/serial/SerialPortList.h"
#include "platform/serial/TtyDevices.h"
#include "support/EventLoop.h"
#include "support/kernel/KernelSerialDevice.h"
#include "support/kernel/KernelWorld.h"
#include "support/sim/SimDevice.h"
#include "support/sim/serial/PseudoTerminal.h"
#include "support/sim/serial/SerialEventRecorder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <thread>

namespace {

// A conference camera's serial port at the port of `locationId` (bus 1), numbered `deviceNumber` on its bus.
kernel::KernelUsbDeviceFacts portAt(std::uint32_t locationId, std::uint32_t deviceNumber, const QString& serial)
{
    kernel::KernelUsbDeviceFacts usb;
    usb.vendorId = 0x328F;
    usb.productId = 0x00A1;
    usb.serialNumber = serial;
    usb.product = QStringLiteral("Conference Camera");
    // The location packs the bus in the top byte and then one hex digit for each port on the way
    // down: 0x01200000 is bus 1, port 2, while 0x01310000 is bus 1, port 3, then port 1 of a hub
    // plugged in there.
    usb.locationId = locationId;
    usb.deviceNumber = deviceNumber;
    return usb;
}

// Collects bytes from the model's end of the line until `count` have come. A timeout, an end of
// file or an error returns what was gathered so far, so a caller sees a short array that fails its
// comparison and gets no separate error. The result can also be longer than `count`, since each
// read takes whatever is waiting, up to the buffer size.
QByteArray readFrom(int fd, qsizetype count)
{
    QByteArray bytes;
    char buffer[4096];
    while (bytes.size() < count) {
        // The five seconds start again with each round: they limit the silence between two chunks,
        // not the whole read.
        pollfd in{.fd = fd, .events = POLLIN, .revents = 0};
        if (::poll(&in, 1, 5000) <= 0) {
            break;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    return bytes;
}

struct KernelSerialFixture : ::testing::Test {
    // Returns the device already plugged in. The caller keeps the pointer, as it is the handle for
    // the later unplug() and for line(), the model's end when no `modelTty` is given. With a
    // `modelTty`, the test talks through that terminal instead.
    std::unique_ptr<kernel::KernelSerialDevice> plugPort(kernel::KernelUsbDeviceFacts facts, QString modelTty = {})
    {
        auto device = std::make_unique<kernel::KernelSerialDevice>(kernelUsb, std::move(facts), modelTty);
        device->plug();
        return device;
    }

    // The bed comes before `kernelUsb`, which is built on it; members are destroyed in reverse, so
    // the bed also goes last.
    kernel::KernelTestBed bed;
    kernel::KernelUsb kernelUsb{bed};
};

TEST_F(KernelSerialFixture, PortsArriveAndLeaveWithTheIdentityOfTheirUsbDevice)
{
    auto first = plugPort(portAt(0x01200000, 5, QStringLiteral("KJ1-0001")));
    // The sysfs walk is checked by itself first, before a list exists, so a failure here points at
    // the walk and not at the watch.
    const auto ttys = platform::serial::deviceTtys();
    ASSERT_EQ(ttys.size(), 1u);
    EXPECT_EQ(ttys[0].devNode, QStringLiteral("/dev/ttyACM0"));

    auto list = platform::SerialPortList::createReal();
    std::vector<QString> arrived;
    std::vector<QString> removed;
    // A port that was there before the subscription is not announced: ttyACM0 is found through
    // availablePorts(), and the first entry in `arrived` is ttyACM1.
    list->subscribe({.arrived = [&](const platform::SerialPortRef& port) { arrived.push_back(port->path()); },
                     .removed = [&](const platform::SerialPortRef& port) { removed.push_back(port->path()); }});
    ASSERT_EQ(list->availablePorts().size(), 1u);
    const platform::SerialPortRef present = list->availablePorts().front();
    ASSERT_TRUE(present->usbDevice().has_value());
    EXPECT_EQ(present->usbDevice()->serialNumber, QStringLiteral("KJ1-0001"));
    EXPECT_EQ(present->usbDevice()->vendorId, 0x328Fu);
    EXPECT_EQ(present->usbDevice()->productId, 0x00A1u);
    EXPECT_EQ(present->usbDevice()->locationId, 0x01200000u);

    // A second camera of the same model at another port, then the first one leaves.
    auto second = plugPort(portAt(0x01310000, 6, QStringLiteral("KJ1-0002")));
    // The arrival is heard only while the event loop runs, hence the wait. It has to be an ASSERT,
    // as the next line indexes `arrived`.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return arrived.size() == 1; }));
    EXPECT_EQ(arrived[0], QStringLiteral("/dev/ttyACM1"));
    const platform::SerialPortRef twin = list->portWithPath(QStringLiteral("/dev/ttyACM1"));
    ASSERT_TRUE(twin->usbDevice().has_value());
    // Vendor and product are the same for both cameras, so only the serial number and the location
    // can show that the new port was matched to its own USB device.
    EXPECT_EQ(twin->usbDevice()->serialNumber, QStringLiteral("KJ1-0002"));
    EXPECT_EQ(twin->usbDevice()->locationId, 0x01310000u);

    first->unplug();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return removed.size() == 1; }));
    EXPECT_EQ(removed[0], QStringLiteral("/dev/ttyACM0"));
    // `present` still holds the port object after the list has dropped it, and the object itself
    // knows that it was removed.
    EXPECT_TRUE(present->isRemovedFromSystem());
    ASSERT_EQ(list->availablePorts().size(), 1u);
    EXPECT_EQ(list->availablePorts().front()->path(), QStringLiteral("/dev/ttyACM1"));
}

TEST_F(KernelSerialFixture, BytesCrossRawBothWaysAndTheModemLinesAreThePorts)
{
    auto device = plugPort(portAt(0x01200000, 5, QStringLiteral("KJ1-0001")));
    auto list = platform::SerialPortList::createReal();
    const platform::SerialPortRef port = list->portWithPath(QStringLiteral("/dev/ttyACM0"));
    auto recorder = std::make_shared<sim::SerialEventRecorder>();
    port->setDelegate(recorder);
    ASSERT_TRUE(port->open());
    EXPECT_EQ(port->dataTerminalReady(), std::optional<bool>(true)) << "the driver raises DTR at open";

    // The length is given because the bytes include a NUL: without it the array would end after 10
    // of the 13. A line in cooked mode would translate the CR, take 0x03 and 0x04 as interrupt and
    // end of file, and swallow 0x11 and 0x13 as flow control.
    const QByteArray awkward("\xAA\xBB\r\n\x03\x04\x11\x13\x7f\r\x00\xCC\xDD", 13);
    ASSERT_TRUE(port->write(awkward));
    EXPECT_EQ(readFrom(device->line(), awkward.size()), awkward);
    ASSERT_EQ(::write(device->line(), awkward.constData(), static_cast<size_t>(awkward.size())), awkward.size());
    // The bytes may come in several pieces, so the wait is on the total the recorder has gathered,
    // not on one event.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return recorder->received().size() >= awkward.size(); }));
    EXPECT_EQ(recorder->received(), awkward);
    port->close();
}

// The port leaves while the host sends a file: the write in progress fails, the port is removed and
// closed, and nothing hangs.
TEST_F(KernelSerialFixture, APortUnpluggedInTheMiddleOfATransferIsRemovedAndClosed)
{
    sim::PseudoTerminal device; // the serial model's own line, joined to the node
    ASSERT_TRUE(device.isValid());
    auto usb = plugPort(portAt(0x01200000, 5, QStringLiteral("KJ1-0001")), device.path());
    auto list = platform::SerialPortList::createReal();
    const platform::SerialPortRef port = list->availablePorts().at(0);
    auto recorder = std::make_shared<sim::SerialEventRecorder>();
    port->setDelegate(recorder);
    ASSERT_TRUE(port->open());
    // A short exchange first proves that the line is joined from end to end, so the failure of the
    // big write below can be put down to the unplug.
    ASSERT_TRUE(port->write(QByteArray("\x55\x01", 2)));
    EXPECT_EQ(device.readExactly(2, 5000), QByteArray("\x55\x01", 2));

    // The model stops reading; the host's next write fills the line and waits; the device leaves.
    std::atomic<bool> writeResult{true};
    // The write blocks once the line is full, so it needs a thread of its own. `writeResult`
    // starts as true, so the check below passes only if write() really returned false.
    std::thread writer([&] { writeResult = port->write(QByteArray(256 * 1024, '\x42')); });
    device.read(200);
    usb->unplug();
    // This join has no time limit: a write that the unplug did not end would stop the test here.
    // No ASSERT may stand between the thread's start and this line, because leaving the test with
    // a joinable thread ends the whole process.
    writer.join();
    EXPECT_FALSE(writeResult.load()) << "a write to a port that left told success";
    // "closed" is the last event of a removal, so once it is in, "removed" must be there too and
    // can be checked without another wait.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return recorder->events().contains(QStringLiteral("closed")); }));
    EXPECT_TRUE(recorder->events().contains(QStringLiteral("removed"))) << recorder->events().join(u' ').toStdString();
    EXPECT_FALSE(port->isOpen());
    EXPECT_TRUE(list->availablePorts().empty());
}

// A camera of the simulated world with a HID interface and a serial port beside it: the port is a function of the
// same USB device, and its line reaches the camera's model.
TEST(KernelSerialBridge, ASimulatedDeviceCarriesItsSerialPortBesideItsHidInterface)
{
    constexpr std::uint32_t kLocation = 0x01400000;
    kernel::KernelWorld world;
    sim::PseudoTerminal model;
    ASSERT_TRUE(model.isValid());
    // Set before camera.plug(), so the hook is in place when the device arrives. It gives the ACM
    // function only to the device at `kLocation`; a device anywhere else gets an empty list and no
    // port.
    world.bridge.setUsbFunctions([&](std::uint32_t locationId) {
        std::vector<std::shared_ptr<kernel::KernelUsbFunction>> functions;
        if (locationId == kLocation) {
            functions.push_back(std::make_shared<kernel::KernelAcmFunction>(
                kernel::KernelAcmFunction::Options{.modelTty = model.path(), .interfaceNumber = 1}));
        }
        return functions;
    });
    sim::SimIdentity identity;
    identity.productId = 0x00A1;
    identity.serialNumber = QStringLiteral("KJ1-0003");
    identity.productName = QStringLiteral("Conference Camera");
    identity.locationId = kLocation;
    sim::SimDevice camera(world.sim.hid, world.sim.usb, identity);
    camera.plug();

    auto list = platform::SerialPortList::createReal();
    ASSERT_EQ(list->availablePorts().size(), 1u);
    const platform::SerialPortRef port = list->availablePorts().front();
    ASSERT_TRUE(port->usbDevice().has_value());
    EXPECT_EQ(port->usbDevice()->serialNumber, QStringLiteral("KJ1-0003"));
    EXPECT_EQ(port->usbDevice()->locationId, kLocation);
    const auto hid = world.interfaceOf(camera);
    ASSERT_TRUE(hid.has_value());
    // The parent of the HID interface is the USB device, and the tty's folder must lie below it.
    // The added slash keeps a device whose path merely begins alike from matching, as "1-4" would
    // match "1-41".
    EXPECT_TRUE(platform::serial::deviceTtys().front().sysPath.startsWith(hid->interface->spec.parent->sysPath + u'/'))
        << "the port and the HID interface are not of one USB device";

    auto recorder = std::make_shared<sim::SerialEventRecorder>();
    port->setDelegate(recorder);
    ASSERT_TRUE(port->open());
    ASSERT_TRUE(port->write(QByteArray("\x5A\x01\x02", 3)));
    EXPECT_EQ(model.readExactly(3, 5000), QByteArray("\x5A\x01\x02", 3));
    // The explicit length again keeps the NUL, here the second of two bytes.
    ASSERT_TRUE(model.write(QByteArray("\xA5\x00", 2)));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return recorder->received().size() >= 2; }));
    EXPECT_EQ(recorder->received(), QByteArray("\xA5\x00", 2));

    // Only the camera is unplugged, never the port by itself: the port has to go because its USB
    // device went.
    camera.unplug();
    ASSERT_TRUE(
        testsupport::processEventsUntil([&] { return recorder->events().contains(QStringLiteral("removed")); }));
    EXPECT_TRUE(list->availablePorts().empty());
}

} // namespace
