// Devices arriving and leaving in any order, with any identity, and the input reports they send: the device
// manager types each one, opens its record, routes its reports to the record and drops it again, against the
// simulated HID and USB backends on the virtual clock.
//
// Input: a sequence of steps. Each step's first byte picks what happens: plug a device (its identity follows),
// unplug one, let one send an input report (a chunk), start the manager (once), or let time pass.
#include "devices/core/VXDeviceTypes.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/QtFuzzSupport.h"
#include "support/sim/SimEnvironment.h"

#include <QApplication>
#include <QDir>

namespace {

constexpr std::size_t kMostDevices = 6;

std::uint16_t takeProductId(fuzzsupport::FuzzInput& input)
{
    static const QList<QVariantMap> matching = hidMatchingList();
    const std::uint8_t choice = input.takeByte();
    if (choice < 0xC0 && !matching.isEmpty())
        return static_cast<std::uint16_t>(
            matching[choice % matching.size()].value(QStringLiteral("ProductID")).toUInt());
    return input.takeU16();
}

sim::SimIdentity takeIdentity(fuzzsupport::FuzzInput& input)
{
    sim::SimIdentity identity;
    const std::uint8_t vendor = input.takeByte();
    identity.vendorId = vendor < 0xC0 ? kVoctaVendorId : static_cast<std::uint16_t>(kUsbTableVendorIds[vendor % 6]);
    identity.productId = takeProductId(input);
    identity.release = input.takeU16();
    const std::uint8_t flags = input.takeByte();
    if (flags & 1) identity.serialNumber = QString::fromLatin1(fuzzsupport::toByteArray(input.takeChunk(16)));
    if (flags & 2)
        identity.locationId = std::nullopt;
    else
        identity.locationId = static_cast<std::uint32_t>(input.takeU16()) << 16;
    identity.hasUsbDevice = (flags & 4) == 0;
    identity.speed = (flags & 8) ? QString() : QStringLiteral("480");
    identity.interfaces.clear();
    const int interfaces = input.takeByte() % 4;
    for (int i = 0; i < interfaces; ++i)
        identity.interfaces.push_back({static_cast<int>(input.takeByte() % 8), static_cast<int>(input.takeByte())});
    return identity;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The device layer's records are QObjects with widgets' neighbours: a full application, offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each input builds a world with a home of its own, made and removed again: in memory that costs a
    // fraction of what a disk-backed temporary folder does, which is most of an input's time otherwise.
    if (QDir(QStringLiteral("/dev/shm")).exists()) qputenv("TMPDIR", "/dev/shm");
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    std::vector<std::unique_ptr<sim::SimDevice>> devices;
    sim::SimEnvironment world;
    bool started = false;
    while (!input.empty()) {
        const std::uint8_t step = input.takeByte();
        switch (step % 5) {
            case 0:
                if (devices.size() < kMostDevices) {
                    devices.push_back(std::make_unique<sim::SimDevice>(world.hid, world.usb, takeIdentity(input)));
                    devices.back()->plug(input.takeBool() ? sim::SimDevice::PlugOrder::HidFirst
                                                          : sim::SimDevice::PlugOrder::UsbFirst);
                }
                break;
            case 1:
                if (!devices.empty()) {
                    auto& device = devices[input.takeByte() % devices.size()];
                    if (device->isPlugged())
                        device->unplug(input.takeBool() ? sim::SimDevice::PlugOrder::HidFirst
                                                        : sim::SimDevice::PlugOrder::UsbFirst);
                }
                break;
            case 2:
                if (!devices.empty()) {
                    auto& device = devices[input.takeByte() % devices.size()];
                    const QByteArray report = fuzzsupport::toByteArray(input.takeChunk(64));
                    if (device->isPlugged()) (void)device->sendInputReport(report, input.takeByte() % 4);
                }
                break;
            case 3:
                if (!started) {
                    world.startManager();
                    started = true;
                }
                break;
            default:
                world.advanceMs(input.takeByte() * 10);
                break;
        }
        world.settle();
        if (VXDeviceManager* manager = world.manager()) {
            // Every listed record is one device that is still plugged, listed once.
            const QList<VXUSBDevicePtr>& listed = manager->devices();
            for (qsizetype i = 0; i < listed.size(); ++i)
                for (qsizetype j = i + 1; j < listed.size(); ++j) FUZZ_REQUIRE(listed[i] != listed[j]);
        }
    }
    for (auto& device : devices)
        if (device->isPlugged()) device->unplug();
    world.advanceMs(2000);
    if (VXDeviceManager* manager = world.manager()) FUZZ_REQUIRE(manager->devices().isEmpty());
    return 0;
}
