// The device layer's discovery (VXDeviceManager over VXHIDTools and VXUSBTools) on the real HID and USB backends
// against the kernel test bed: what a user's machine shows the application as devices come and go, in the kernel's
// order and in the orders a machine's two udev streams may deliver.
#include "devices/core/VXDeviceManager.h"
#include "devices/core/VXHIDDevice.h"
#include "platform/hid/HidManager.h"
#include "support/kernel/KernelWorld.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A Talkdeck Q10 (type 62, HID product 0x2005).
sim::SimIdentity phoneAt(std::uint32_t locationId, const QString& serial)
{
    sim::SimIdentity identity = sim::SimSpeakerphone::defaultIdentity();
    identity.productId = 0x2005;
    identity.productName = QStringLiteral("Talkdeck Q10");
    identity.locationId = locationId;
    identity.serialNumber = serial;
    return identity;
}

QByteArray probe(std::uint8_t tag)
{
    QByteArray report(32, '\0');
    report[0] = 0x07;
    report[1] = 0x7E; // no command of the family: the simulator records it and answers nothing
    report[2] = static_cast<char>(tag);
    return report;
}

class KernelDiscoveryTest : public ::testing::Test {
protected:
    kernel::KernelWorld world;
    sim::NotificationRecorder notifications{
        {QString::fromLatin1(VXDeviceMactchNotification), QString::fromLatin1(VXDeviceRemoveNotification)}};

    std::shared_ptr<VXHIDDevice> hidRecord(const sim::SimDevice& device) const
    {
        return std::dynamic_pointer_cast<VXHIDDevice>(world.recordFor(device));
    }
    int removals() const
    {
        int count = 0;
        for (const auto& entry : notifications.entries()) {
            count += entry.name == QLatin1String(VXDeviceRemoveNotification) ? 1 : 0;
        }
        return count;
    }
    // The held event of `action` for the device of `subsystem` (and usb DEVTYPE `type`) at `index` among such.
    std::size_t heldIndex(const QString& action, const QString& subsystem, const QString& type = QString()) const
    {
        const auto held = world.bed.heldEvents();
        for (std::size_t index = 0; index < held.size(); ++index) {
            const auto& device = held[index].device;
            bool typeMatches = type.isEmpty();
            for (const auto& [key, value] : device->spec.properties) {
                typeMatches = typeMatches || (key == QLatin1String("DEVTYPE") && value == type);
            }
            if (held[index].action == action && device->spec.subsystem == subsystem && typeMatches) {
                return index;
            }
        }
        return held.size();
    }
    void sendHeld(const QString& action, const QString& subsystem, const QString& type = QString())
    {
        const std::size_t index = heldIndex(action, subsystem, type);
        ASSERT_LT(index, world.bed.heldEvents().size()) << qPrintable(action + QLatin1Char(' ') + subsystem);
        world.bed.sendHeldEvent(index);
    }
};

TEST_F(KernelDiscoveryTest, TwoIdenticalSpeakerphonesAreTwoRecordsThatEachReachTheirOwnDevice)
{
    sim::SimSpeakerphone left(world.sim.hid, world.sim.usb, sim::SimSpeakerphone::Model::Full,
                              phoneAt(0x01100000, QStringLiteral("SPK0001")));
    sim::SimSpeakerphone right(world.sim.hid, world.sim.usb, sim::SimSpeakerphone::Model::Full,
                               phoneAt(0x01200000, QStringLiteral("SPK0002")));
    left.plug();
    right.plug();
    VXDeviceManager& manager = world.startManager();
    ASSERT_EQ(manager.devices().size(), 2U);
    const auto leftRecord = hidRecord(left);
    const auto rightRecord = hidRecord(right);
    ASSERT_TRUE(leftRecord && rightRecord);
    EXPECT_NE(leftRecord, rightRecord);
    EXPECT_EQ(leftRecord->serial_number(), QStringLiteral("SPK0001"));
    EXPECT_EQ(rightRecord->serial_number(), QStringLiteral("SPK0002"));
    EXPECT_EQ(leftRecord->locationID(), 0x01100000U);
    EXPECT_EQ(rightRecord->locationID(), 0x01200000U);
    EXPECT_TRUE(leftRecord->isOpen() && rightRecord->isOpen());

    EXPECT_EQ(leftRecord->sendOutputData(probe(1)), 0);
    EXPECT_EQ(rightRecord->sendOutputData(probe(2)), 0);
    EXPECT_EQ(leftRecord->sendFeatureData(probe(3)), 0);
    ASSERT_TRUE(world.waitFor([&] { return left.writes().size() == 2 && right.writes().size() == 1; }));
    EXPECT_EQ(left.writes()[0].bytes, probe(1));
    EXPECT_EQ(left.writes()[0].kind, platform::HidReportKind::Output);
    EXPECT_EQ(left.writes()[1].bytes, probe(3));
    EXPECT_EQ(left.writes()[1].kind, platform::HidReportKind::Feature);
    EXPECT_EQ(right.writes()[0].bytes, probe(2));
}

// The kernel removes a device's hidraw node, its HID device, its interface and its USB device, in that order; the
// two streams reach the manager in either order: one record, one removal.
TEST_F(KernelDiscoveryTest, TheKernelsRemovalOrderTakesTheRecordOnce)
{
    world.startManager();
    sim::SimSpeakerphone phone(world.sim.hid, world.sim.usb, sim::SimSpeakerphone::Model::Full,
                               phoneAt(0x01100000, QStringLiteral("SPK0003")));
    for (const auto order : {sim::SimDevice::PlugOrder::HidFirst, sim::SimDevice::PlugOrder::UsbFirst}) {
        notifications.clear();
        phone.plug();
        ASSERT_TRUE(world.waitFor([&] { return hidRecord(phone) != nullptr; }));
        ASSERT_TRUE(world.waitFor([&] { return hidRecord(phone)->isOpen(); }));
        phone.unplug(order);
        ASSERT_TRUE(world.waitFor([&] { return world.manager()->devices().isEmpty(); }));
        world.settle();
        EXPECT_EQ(removals(), 1);
    }
}

// A device that restarts (a firmware run's end, a resume) leaves and comes back at its port under a new device
// number. The HID stream may be handled ahead of the USB stream: the new interface is listed before the old USB
// device's removal is heard, and that removal must not take the new record.
TEST_F(KernelDiscoveryTest, AnOldUsbRemovalHeardAfterTheNewInterfaceLeavesTheNewRecord)
{
    sim::SimSpeakerphone phone(world.sim.hid, world.sim.usb, sim::SimSpeakerphone::Model::Full,
                               phoneAt(0x01100000, QStringLiteral("SPK0004")));
    phone.plug();
    VXDeviceManager& manager = world.startManager();
    ASSERT_EQ(manager.devices().size(), 1U);
    const std::uint32_t oldNumber = hidRecord(phone)->deviceRef()->info().usbDeviceNumber;

    world.bed.holdEvents();
    phone.unplug();
    phone.plug();
    // The HID stream first: the old node's removal, the new interface's arrival.
    sendHeld(QStringLiteral("remove"), QStringLiteral("hidraw"));
    sendHeld(QStringLiteral("add"), QStringLiteral("hidraw"));
    ASSERT_TRUE(world.waitFor([&] {
        const auto record = hidRecord(phone);
        return record && record->deviceRef() && record->deviceRef()->info().usbDeviceNumber != oldNumber;
    }));
    // Then the USB stream, the old device's removal first.
    world.bed.sendHeldEvents();
    world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
    ASSERT_TRUE(world.waitFor([&] { return hidRecord(phone) && hidRecord(phone)->isOpen(); }));
    world.settle();
    ASSERT_EQ(manager.devices().size(), 1U);
    EXPECT_NE(hidRecord(phone)->deviceRef()->info().usbDeviceNumber, oldNumber);
    EXPECT_EQ(hidRecord(phone)->sendOutputData(probe(4)), 0);
    ASSERT_TRUE(world.waitFor([&] { return !phone.writes().empty(); }));
    EXPECT_EQ(phone.writes().back().bytes, probe(4));
}

// A HID interface that enumerates two seconds after its USB device: the record comes with the interface.
TEST_F(KernelDiscoveryTest, AnInterfaceThatEnumeratesTwoSecondsAfterItsUsbDeviceIsListedThen)
{
    VXDeviceManager& manager = world.startManager();
    world.bed.holdEvents();
    sim::SimSpeakerphone phone(world.sim.hid, world.sim.usb, sim::SimSpeakerphone::Model::Full,
                               phoneAt(0x01100000, QStringLiteral("SPK0005")));
    phone.plug();
    sendHeld(QStringLiteral("add"), QStringLiteral("usb"), QStringLiteral("usb_device"));
    world.advanceMs(2000);
    EXPECT_TRUE(manager.devices().isEmpty());
    world.bed.sendHeldEvents();
    ASSERT_TRUE(world.waitFor([&] { return hidRecord(phone) && hidRecord(phone)->isOpen(); }));
    world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
    EXPECT_EQ(manager.devices().size(), 1U);
}

// After a resume the machine re-enumerates its devices at once: a burst of removals and arrivals.
TEST_F(KernelDiscoveryTest, ABurstOfRemovalsAndArrivalsAfterAResumeLeavesEachDeviceOnceAndWorking)
{
    std::vector<std::unique_ptr<sim::SimSpeakerphone>> phones;
    for (int index = 0; index < 3; ++index) {
        phones.push_back(std::make_unique<sim::SimSpeakerphone>(
            world.sim.hid, world.sim.usb, sim::SimSpeakerphone::Model::Full,
            phoneAt(0x01100000 + (static_cast<std::uint32_t>(index) << 20), QStringLiteral("SPK010%1").arg(index))));
        phones.back()->plug();
    }
    VXDeviceManager& manager = world.startManager();
    ASSERT_EQ(manager.devices().size(), 3U);
    world.bed.holdEvents();
    for (auto& phone : phones) {
        phone->unplug();
    }
    for (auto& phone : phones) {
        phone->plug();
    }
    world.bed.sendHeldEvents();
    ASSERT_TRUE(world.waitFor([&] {
        if (manager.devices().size() != 3) {
            return false;
        }
        for (const auto& phone : phones) {
            const auto record = hidRecord(*phone);
            if (!record || !record->isOpen()) {
                return false;
            }
        }
        return true;
    }));
    world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
    for (std::size_t index = 0; index < phones.size(); ++index) {
        EXPECT_EQ(hidRecord(*phones[index])->sendOutputData(probe(static_cast<std::uint8_t>(index))), 0);
    }
    for (std::size_t index = 0; index < phones.size(); ++index) {
        ASSERT_TRUE(world.waitFor([&] { return !phones[index]->writes().empty(); }));
        EXPECT_EQ(phones[index]->writes().back().bytes, probe(static_cast<std::uint8_t>(index)));
    }
}

} // namespace

namespace {

// At login the session may not have the device's access yet, or a session that is not the active one loses it:
// the record is listed all the same and works the moment the node can be opened.
TEST_F(KernelDiscoveryTest, ARecordWhoseOpenWasDeniedWorksOnceTheSessionGetsAccess)
{
    sim::SimSpeakerphone phone(world.sim.hid, world.sim.usb, sim::SimSpeakerphone::Model::Full,
                               phoneAt(0x01100000, QStringLiteral("SPK0006")));
    phone.plug();
    const kernel::KernelDeviceRef node = world.interfaceOf(phone)->hidraw;
    world.bed.setNodeAccess(node, false);
    VXDeviceManager& manager = world.startManager();
    ASSERT_EQ(manager.devices().size(), 1U);
    const auto record = hidRecord(phone);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->isOpen());
    EXPECT_EQ(record->sendOutputData(probe(5)), -1);

    world.bed.setNodeAccess(node, true);
    world.advanceMs(platform::HidDevice::kOpenRetryMs);
    ASSERT_TRUE(world.waitFor([&] { return record->isOpen(); }));
    EXPECT_EQ(record->sendOutputData(probe(6)), 0);
    ASSERT_TRUE(world.waitFor([&] { return !phone.writes().empty(); }));
    EXPECT_EQ(phone.writes().back().bytes, probe(6));
}

// A speakerphone plugged in over USB and also paired over Bluetooth HID, through a Bluetooth adapter that is itself
// a USB device: the Bluetooth interface is no second record, neither at location 0 nor at the adapter's port.
TEST_F(KernelDiscoveryTest, ADevicePairedOverBluetoothToo_HasOneRecord_ItsUsbOne)
{
    sim::SimSpeakerphone phone(world.sim.hid, world.sim.usb, sim::SimSpeakerphone::Model::Full,
                               phoneAt(0x01100000, QStringLiteral("SPK0007")));
    phone.plug();

    kernel::KernelUsbDeviceFacts adapterFacts;
    adapterFacts.vendorId = 0x8087;
    adapterFacts.productId = 0x0AAA;
    adapterFacts.serialNumber = QStringLiteral("ADAPTER01");
    adapterFacts.product = QStringLiteral("Bluetooth adapter");
    adapterFacts.locationId = 0x01500000;
    const kernel::KernelDeviceRef adapter = world.bridge.usb().addDevice(adapterFacts);
    const kernel::KernelDeviceRef adapterInterface = world.bed.add(world.bridge.usb().interfaceSpec(adapter, 0, 0xE0));
    kernel::KernelDeviceSpec controller;
    controller.subsystem = QStringLiteral("bluetooth");
    controller.name = QStringLiteral("hci0");
    controller.parent = adapterInterface;
    controller.tags = {};
    const kernel::KernelDeviceRef hci = world.bed.add(controller);
    kernel::KernelDeviceSpec connection = controller;
    connection.name = QStringLiteral("hci0:256");
    connection.parent = hci;
    const kernel::KernelDeviceRef link = world.bed.add(connection);
    kernel::KernelHidIdentity paired;
    paired.bus = 5;
    paired.vendorId = phone.identity().vendorId;
    paired.productId = phone.identity().productId;
    paired.name = phone.identity().productName;
    paired.physicalPath = QStringLiteral("00:1a:7d:da:71:13");
    paired.uniqueId = QStringLiteral("a0:1b:2c:3d:4e:05");
    paired.reportDescriptor = kernel::vendorReportDescriptor(0xFF00, 0x01, 32);
    auto driver = std::make_shared<kernel::KernelHidrawNode>(paired, nullptr);
    const kernel::KernelDeviceRef hid = world.bed.add(kernel::hidDeviceSpec(link, paired, world.bed.nextHidInstance()));
    const kernel::KernelDeviceRef node =
        world.bed.add(kernel::hidrawSpec(hid, world.bed.freeMinor(kernel::KernelHidrawNode::kHidrawMajor), driver),
                      kernel::KernelTestBed::Udev::Pending);
    driver->bind(world.bed, node);
    world.bed.finishSetUp(node);

    // What the HID backend reads of each, on its bus.
    std::vector<platform::HidDeviceRef> matched;
    const auto hidManager = platform::HidManager::createReal();
    ASSERT_TRUE(hidManager->open({{paired.vendorId, paired.productId}},
                                 {[&](const platform::HidDeviceRef& device) { matched.push_back(device); }, {}, {}}));
    ASSERT_EQ(matched.size(), 2U);
    for (const platform::HidDeviceRef& device : matched) {
        const platform::HidDeviceInfo& info = device->info();
        if (info.bus == platform::HidBus::Bluetooth) {
            EXPECT_EQ(info.locationId, 0U);
            EXPECT_EQ(info.serialNumber, QStringLiteral("a0:1b:2c:3d:4e:05"));
            EXPECT_EQ(info.interfaceNumber, -1);
            EXPECT_EQ(info.releaseNumber, 0);
        } else {
            EXPECT_EQ(info.bus, platform::HidBus::Usb);
            EXPECT_EQ(info.locationId, 0x01100000U);
            EXPECT_EQ(info.serialNumber, QStringLiteral("SPK0007"));
        }
    }
    hidManager->close();

    VXDeviceManager& manager = world.startManager();
    ASSERT_EQ(manager.devices().size(), 1U);
    EXPECT_EQ(manager.devices()[0]->locationID(), 0x01100000U);
    EXPECT_EQ(manager.devices()[0]->serial_number(), QStringLiteral("SPK0007"));
}

} // namespace
