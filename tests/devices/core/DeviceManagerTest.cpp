#include "devices/core/VXDeviceManager.h"
#include "devices/core/services/Doz760oUsbUpgradeHelper.h"
#include "devices/core/services/PexonCameralibControl.h"
#include "devices/core/services/VXAPModeService.h"
#include "platform/core/DispatchQueue.h"
#include "support/EventLoop.h"
#include "support/LogOfRun.h"
#include "support/sim/SimEnvironment.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

using sim::SimDevice;
using sim::SimIdentity;

namespace {

const QString kMatch = QString::fromLatin1(VXDeviceMactchNotification);
const QString kRemove = QString::fromLatin1(VXDeviceRemoveNotification);
const QString kNotSupported = QString::fromLatin1(kNotSupportDeviceFoundNotification);

SimIdentity identity(std::uint16_t productId, std::uint32_t location,
                     std::vector<sim::SimInterface> interfaces = {{0, 32}})
{
    SimIdentity result;
    result.productId = productId;
    result.locationId = location;
    result.interfaces = std::move(interfaces);
    result.serialNumber = QStringLiteral("SN%1").arg(productId, 4, 16, QLatin1Char('0'));
    return result;
}

// A USB camera served over UVC only.
SimIdentity usbOnly(std::uint16_t productId, std::uint32_t location, std::uint16_t vendorId = 0x328F)
{
    SimIdentity result = identity(productId, location, {});
    result.vendorId = vendorId;
    return result;
}

VXUSBDevicePtr deviceOf(const sim::NotificationRecorder::Entry& entry)
{
    return entry.userInfo.value(QStringLiteral("device")).value<VXUSBDevicePtr>();
}

struct ManagerFixture : ::testing::Test {
    std::unique_ptr<SimDevice> make(const SimIdentity& id)
    {
        return std::make_unique<SimDevice>(world.hid, world.usb, id);
    }
    // Plugs and lets the arrival run, so records are listed in plugging order.
    std::unique_ptr<SimDevice> plugged(const SimIdentity& id)
    {
        auto device = make(id);
        device->plug();
        world.settle();
        return device;
    }

    sim::SimEnvironment world;
    sim::NotificationRecorder notifications{{kMatch, kRemove, kNotSupported}};
};

class PageDelegate : public VXHIDDeviceDelegate {
public:
    void hidReadData(const QByteArray& data, VXHIDDevice*) override { reports.push_back(data); }
    void upgradeProgress(int) override {}
    void gotNewVersion() override {}
    std::vector<QByteArray> reports;
};

// A page that notes with each report how many notifications had been posted when it came.
class NoticeCountingPage : public VXHIDDeviceDelegate {
public:
    explicit NoticeCountingPage(const sim::NotificationRecorder& notifications) : notifications_(notifications) {}
    void hidReadData(const QByteArray& data, VXHIDDevice*) override
    {
        reports.emplace_back(data, notifications_.entries().size());
    }
    void upgradeProgress(int) override {}
    void gotNewVersion() override {}
    std::vector<std::pair<QByteArray, std::size_t>> reports;

private:
    const sim::NotificationRecorder& notifications_;
};

} // namespace

TEST_F(ManagerFixture, DevicesPresentAtStartAreListedWithoutAnnouncement)
{
    auto speakerphone = make(identity(0x2005, 0x01100000)); // HID Q10; its USB device types 0
    auto camera = make(identity(0x0049, 0x01200000));       // USB type 2; its HID interface types 0
    speakerphone->plug();
    camera->plug();
    VXDeviceManager& manager = world.startManager();

    ASSERT_EQ(manager.devices().size(), 2);
    const auto& first = manager.devices()[0];
    const auto& second = manager.devices()[1];
    // USB arrivals are reported at once, HID arrivals during the spin.
    EXPECT_EQ(first->deviceType(), 2u);
    EXPECT_EQ(first->recordClassName(), QStringLiteral("VXWSeriesDevice"));
    EXPECT_FALSE(first->isOpen());
    EXPECT_EQ(second->deviceType(), 62u);
    EXPECT_TRUE(second->isOpen());
    EXPECT_EQ(camera->hid()->openCount(), 0);
    EXPECT_EQ(speakerphone->hid()->receiveLength(), 32);

    world.advanceMs(5000);
    EXPECT_TRUE(notifications.entries().empty());
}

// The application's start makes the manager, puts it in the context, and only then waits for the first listing (a
// nested loop of the main thread): work that runs inside that loop may ask for the manager. The devices present at
// start are still listed when the start returns, and nobody announces them.
TEST_F(ManagerFixture, WorkInsideTheStartsWaitFindsTheManager)
{
    auto speakerphone = make(identity(0x2005, 0x01100000));
    speakerphone->plug();
    const VXDeviceManager* foundInside = nullptr;
    int loopLevelInside = 0;
    // Queued behind what HID discovery queues as it opens, as the start spin's end is.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&] {
                    loopLevelInside = QThread::currentThread()->loopLevel();
                    foundInside = &VXDeviceManager::manager();
                    world.clock->advanceMs(VXUSBTools::kStartSpinMs);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    VXDeviceManager& manager = VXDeviceManager::manager();

    EXPECT_GE(loopLevelInside, 1) << "the work ran inside the start's wait";
    EXPECT_EQ(foundInside, &manager);
    ASSERT_EQ(manager.devices().size(), 1);
    EXPECT_EQ(manager.devices()[0]->deviceType(), 62u);
    world.advanceMs(5000);
    EXPECT_TRUE(notifications.entries().empty());

    // A device plugged after the start is announced.
    auto camera = plugged(identity(0x0049, 0x01200000));
    world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
    EXPECT_EQ(notifications.names(), (std::vector<QString>{kMatch}));
}

TEST_F(ManagerFixture, HotPluggedDeviceIsOpenedAtOnceAndAnnouncedOneSecondLater)
{
    VXDeviceManager& manager = world.startManager();
    auto speakerphone = make(identity(0x2005, 0x01100000));
    speakerphone->plug();
    world.settle();

    ASSERT_EQ(manager.devices().size(), 1);
    auto record = std::dynamic_pointer_cast<VXHIDDevice>(manager.devices()[0]);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->isOpen());
    EXPECT_EQ(record->recordClassName(), QStringLiteral("VXSPKDevice"));
    EXPECT_EQ(record->serial_number(), QStringLiteral("SN2005"));
    EXPECT_EQ(world.recordFor(*speakerphone), manager.devices()[0]);

    world.advanceMs(999);
    EXPECT_TRUE(notifications.entries().empty());
    world.advanceMs(1);
    ASSERT_EQ(notifications.names(), (std::vector<QString>{kMatch}));
    EXPECT_EQ(deviceOf(notifications.entries()[0]), manager.devices()[0]);

    // Input reports reach the page through the record.
    PageDelegate page;
    record->setHidDeviceDelegate(&page);
    speakerphone->sendInputReport(QByteArray::fromHex("0701020304"));
    speakerphone->sendInputReport(QByteArray::fromHex("0702"));
    world.settle();
    EXPECT_EQ(page.reports, (std::vector<QByteArray>{QByteArray::fromHex("0701020304"), QByteArray::fromHex("0702")}));
}

TEST_F(ManagerFixture, RemovalPostsTheFormerIndexOnceWhicheverPathComesFirst)
{
    VXDeviceManager& manager = world.startManager();
    auto first = plugged(identity(0x2005, 0x01100000));
    auto second = plugged(identity(0x0041, 0x01200000));
    auto third = plugged(usbOnly(0x0073, 0x01300000));
    ASSERT_EQ(manager.devices().size(), 3);
    const auto secondRecord = std::dynamic_pointer_cast<VXHIDDevice>(manager.devices()[1]);
    const auto thirdRecord = manager.devices()[2];
    notifications.clear();

    second->unplug(SimDevice::PlugOrder::HidFirst);
    world.settle();
    ASSERT_EQ(notifications.names(), (std::vector<QString>{kRemove}));
    EXPECT_EQ(deviceOf(notifications.entries()[0]), secondRecord);
    EXPECT_EQ(notifications.entries()[0].userInfo.value(QStringLiteral("index")).toUInt(), 1u);
    EXPECT_EQ(manager.devices().size(), 2);
    EXPECT_EQ(manager.devices()[1], thirdRecord);
    EXPECT_FALSE(secondRecord->isOpen());
    EXPECT_EQ(secondRecord->deviceRef(), nullptr);
    EXPECT_EQ(secondRecord->sendOutputData(QByteArray::fromHex("0701")), -1);

    // USB termination first: the record goes by location id, the HID removal finds nothing.
    notifications.clear();
    first->unplug(SimDevice::PlugOrder::UsbFirst);
    world.settle();
    ASSERT_EQ(notifications.names(), (std::vector<QString>{kRemove}));
    EXPECT_EQ(notifications.entries()[0].userInfo.value(QStringLiteral("index")).toUInt(), 0u);
    EXPECT_EQ(manager.devices().size(), 1);
    EXPECT_EQ(manager.devices()[0], thirdRecord);
}

// A device restarts quickly while the USB events run late behind the HID ones: the HID interface of its
// return is listed before the old USB device's removal is heard. That removal takes only the record of
// the device it names: the new record stays listed, is announced once, and goes with its own removal.
TEST_F(ManagerFixture, ALateUsbRemovalTakesOnlyTheRecordOfTheDeviceItNames)
{
    VXDeviceManager& manager = world.startManager();
    auto speakerphone = plugged(identity(0x2005, 0x01100000));
    const VXUSBDevicePtr before = manager.devices().value(0);
    ASSERT_TRUE(before);
    world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
    notifications.clear();

    world.usb->hold();
    speakerphone->unplug();
    speakerphone->plug();
    world.settle();
    ASSERT_EQ(manager.devices().size(), 1);
    const VXUSBDevicePtr after = manager.devices()[0];
    EXPECT_NE(after, before);
    world.usb->release(); // the old USB device leaves, the new one arrives
    world.settle();
    world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);

    ASSERT_EQ(manager.devices().size(), 1);
    EXPECT_EQ(manager.devices()[0], after);
    EXPECT_EQ(world.recordFor(*speakerphone), after);
    EXPECT_TRUE(after->isOpen());
    ASSERT_EQ(notifications.names(), (std::vector<QString>{kRemove, kMatch}));
    EXPECT_EQ(deviceOf(notifications.entries()[0]), before);
    EXPECT_EQ(deviceOf(notifications.entries()[1]), after);

    // Its own USB device's removal takes it.
    notifications.clear();
    speakerphone->unplug(SimDevice::PlugOrder::UsbFirst);
    world.settle();
    ASSERT_EQ(notifications.names(), (std::vector<QString>{kRemove}));
    EXPECT_EQ(deviceOf(notifications.entries()[0]), after);
    EXPECT_TRUE(manager.devices().isEmpty());
}

// What a device said just before it left is still on its way to the main thread when its removal is
// handled (reports and removals come by separate ways, in no fixed order): it reaches the record's page
// first, in its order, and only then does the record go and its removal notice follow. Whichever of the
// device's removals comes first, also when the device is back at once.
TEST_F(ManagerFixture, ReportsReadBeforeARemovalReachTheRecordBeforeItsRemovalNotice)
{
    enum class Leaves { HidFirst, UsbFirst, OnAnotherThreadAndReturnsAtOnce };
    VXDeviceManager& manager = world.startManager();
    for (const Leaves leaves : {Leaves::HidFirst, Leaves::UsbFirst, Leaves::OnAnotherThreadAndReturnsAtOnce}) {
        SCOPED_TRACE(static_cast<int>(leaves));
        auto speakerphone = plugged(identity(0x2005, 0x01100000));
        const auto record = std::dynamic_pointer_cast<VXHIDDevice>(world.recordFor(*speakerphone));
        ASSERT_TRUE(record);
        NoticeCountingPage page(notifications);
        record->setHidDeviceDelegate(&page);
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
        notifications.clear();

        world.hid->holdInputReports();
        ASSERT_TRUE(speakerphone->sendInputReport(QByteArray::fromHex("0701020304")));
        ASSERT_TRUE(speakerphone->sendInputReport(QByteArray::fromHex("0702")));
        switch (leaves) {
            case Leaves::HidFirst:
                speakerphone->unplug(SimDevice::PlugOrder::HidFirst);
                break;
            case Leaves::UsbFirst:
                speakerphone->unplug(SimDevice::PlugOrder::UsbFirst);
                break;
            case Leaves::OnAnotherThreadAndReturnsAtOnce:
                std::thread([&] { speakerphone->unplug(); }).join();
                speakerphone->plug(); // tells the removals on their way first
                break;
        }
        world.settle();

        using Seen = std::pair<QByteArray, std::size_t>;
        EXPECT_EQ(page.reports,
                  (std::vector<Seen>{{QByteArray::fromHex("0701020304"), 0}, {QByteArray::fromHex("0702"), 0}}));
        ASSERT_EQ(notifications.names(), (std::vector<QString>{kRemove}));
        EXPECT_EQ(deviceOf(notifications.entries()[0]), record);
        EXPECT_FALSE(manager.devices().contains(record));
        // Released, nothing comes twice, and the device's return has heard nothing of it.
        world.hid->releaseInputReports();
        world.settle();
        EXPECT_EQ(page.reports.size(), 2u);
        if (const auto back = std::dynamic_pointer_cast<VXHIDDevice>(world.recordFor(*speakerphone))) {
            EXPECT_NE(back, record);
        }
        speakerphone->unplug();
        world.settle();
        ASSERT_TRUE(manager.devices().isEmpty());
    }
}

// A device that leaves within the second after its arrival (a boot loader that enumerates for a
// moment during a restart) is removed and never announced: whoever waits for a device's return must
// not take a record that has gone. One that stays is announced a second after it came.
TEST_F(ManagerFixture, ADeviceUnpluggedWithinTheSecondIsRemovedAndNeverAnnounced)
{
    VXDeviceManager& manager = world.startManager();
    auto speakerphone = plugged(identity(0x2005, 0x01100000));
    const VXUSBDevicePtr record = manager.devices().value(0);
    ASSERT_TRUE(record);
    world.advanceMs(400);
    speakerphone->unplug();
    world.settle();
    world.advanceMs(600);
    ASSERT_EQ(notifications.names(), (std::vector<QString>{kRemove}));
    EXPECT_EQ(deviceOf(notifications.entries()[0]), record);
    EXPECT_TRUE(manager.devices().isEmpty());

    notifications.clear();
    const std::int64_t pluggedAt = world.clock->nowMs();
    speakerphone->plug();
    world.settle();
    world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
    ASSERT_EQ(notifications.names(), (std::vector<QString>{kMatch}));
    EXPECT_EQ(deviceOf(notifications.entries()[0]), manager.devices().value(0));
    EXPECT_EQ(notifications.entries()[0].timeMs, pluggedAt + 1000);
}

// Two units of a model with one constant serial number listed at once: the second is logged.
TEST_F(ManagerFixture, TwoListedUnitsSharingASerialNumberAreLogged)
{
    testsupport::LogOfRun log;
    world.startManager();
    auto first = plugged(identity(0x2005, 0x01100000));
    world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
    EXPECT_TRUE(log.levelsOf(QStringLiteral("share the serial number")).isEmpty());
    auto second = plugged(identity(0x2005, 0x01300000));
    world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
    EXPECT_EQ(log.levelsOf(QStringLiteral("share the serial number")), QStringList{QStringLiteral("WARN")});
}

TEST_F(ManagerFixture, Y480TakesItsUsbSpeedOnlyWhenTheUsbDeviceCameFirst)
{
    VXDeviceManager& manager = world.startManager();
    SimIdentity y480 = identity(0x009B, 0x01400000);
    y480.speed = QStringLiteral("5000");
    auto usbFirst = make(y480);
    usbFirst->plug(SimDevice::PlugOrder::UsbFirst);
    world.settle();
    ASSERT_EQ(manager.devices().size(), 1); // the USB device makes no record
    EXPECT_EQ(manager.devices()[0]->deviceType(), 33u);
    EXPECT_TRUE(manager.devices()[0]->usb_3_0_state());
    EXPECT_EQ(manager.devices_usb_protocol().size(), 1u);

    usbFirst->unplug(SimDevice::PlugOrder::UsbFirst);
    world.settle();
    EXPECT_TRUE(manager.devices().isEmpty());
    EXPECT_TRUE(manager.devices_usb_protocol().empty());

    // The HID interface is handled before the USB device is even reported.
    SimIdentity y480Hid = y480;
    y480Hid.hasUsbDevice = false;
    auto hidFirst = plugged(y480Hid);
    auto usbLater = plugged(usbOnly(0x009B, 0x01400000));
    ASSERT_EQ(manager.devices().size(), 1);
    EXPECT_FALSE(manager.devices()[0]->usb_3_0_state());
    EXPECT_EQ(manager.devices_usb_protocol().size(), 1u);

    // High speed gives false either way.
    usbLater->unplug();
    hidFirst->unplug();
    world.settle();
    EXPECT_TRUE(manager.devices().isEmpty());
    y480.speed = QStringLiteral("480");
    auto highSpeed = make(y480);
    highSpeed->plug(SimDevice::PlugOrder::UsbFirst);
    world.settle();
    ASSERT_EQ(manager.devices().size(), 1);
    EXPECT_FALSE(manager.devices()[0]->usb_3_0_state());
}

TEST_F(ManagerFixture, ProductsOfTheOtherApplicationAreNoticedNotListed)
{
    auto atStart = make(usbOnly(0x00C8, 0x01500000));
    atStart->plug();
    const std::int64_t scanAt = world.clock->nowMs(); // present devices are reported as the scan starts
    VXDeviceManager& manager = world.startManager();
    world.clock->advanceMs(scanAt + 999 - world.clock->nowMs());
    world.settle();
    EXPECT_TRUE(notifications.entries().empty());
    world.advanceMs(1);
    ASSERT_EQ(notifications.names(), (std::vector<QString>{kNotSupported}));
    EXPECT_TRUE(notifications.entries()[0].userInfo.isEmpty());

    const std::int64_t pluggedAt = world.clock->nowMs();
    auto later = make(identity(0x0128, 0x01600000)); // with a HID interface, matched by nobody
    later->plug();
    world.settle();
    world.advanceMs(1000);
    EXPECT_EQ(notifications.names(), (std::vector<QString>{kNotSupported, kNotSupported}));
    EXPECT_EQ(notifications.entries()[1].timeMs, pluggedAt + 1000);
    EXPECT_TRUE(manager.devices().isEmpty());
}

TEST_F(ManagerFixture, CameraWithHidInterfaceAndUsbDeviceGetsOneRecord)
{
    VXDeviceManager& manager = world.startManager();
    auto camera = make(identity(0x002C, 0x01700000, {{0, 64}, {4, 32}})); // type 6, HID matched, untyped
    camera->plug();
    world.settle();
    ASSERT_EQ(manager.devices().size(), 1);
    EXPECT_EQ(manager.devices()[0]->deviceType(), 6u);
    EXPECT_EQ(manager.devices()[0]->recordClassName(), QStringLiteral("VXUSBDevice"));
    EXPECT_EQ(manager.devices()[0]->uniqueID(), QStringLiteral("0x1700000328f002c"));
    EXPECT_EQ(camera->hid(0)->openCount() + camera->hid(1)->openCount(), 0);
}

TEST_F(ManagerFixture, RecordsTakeTheirVersionFromTheirIdentity)
{
    VXDeviceManager& manager = world.startManager();
    SimIdentity kj3 = identity(0x0100, 0x01100000); // type 30
    kj3.release = 0x0226;
    SimIdentity w320 = identity(0x008D, 0x01200000); // type 14: "%x"
    w320.release = 0x0026;
    SimIdentity usbCamera = usbOnly(0x0073, 0x01300000); // type 7: bcdDevice "%03lx"
    usbCamera.release = 0x0005;
    SimIdentity speakerphone = identity(0x2005, 0x01400000); // type 62: from its command set later
    speakerphone.release = 0x0301;
    std::vector<std::unique_ptr<SimDevice>> devices;
    for (const SimIdentity& id : {kj3, w320, usbCamera, speakerphone}) {
        devices.push_back(plugged(id));
    }
    ASSERT_EQ(manager.devices().size(), 4);
    EXPECT_EQ(manager.devices()[0]->version(), QStringLiteral("226"));
    EXPECT_EQ(manager.devices()[1]->version(), QStringLiteral("26"));
    EXPECT_EQ(manager.devices()[2]->version(), QStringLiteral("005"));
    EXPECT_TRUE(manager.devices()[3]->version().isEmpty());
}

TEST_F(ManagerFixture, FailedOpenIsListedAndAnnouncedButRefusesOutput)
{
    VXDeviceManager& manager = world.startManager();
    SimIdentity id = identity(0x2005, 0x01100000);
    auto speakerphone = make(id);
    // Make the open fail before discovery hands the interface to the manager.
    world.hid->setOpenFails(false);
    speakerphone->plug();
    speakerphone->hid()->setOpenFails(true);
    world.settle();
    world.advanceMs(1000);
    ASSERT_EQ(manager.devices().size(), 1);
    auto record = std::dynamic_pointer_cast<VXHIDDevice>(manager.devices()[0]);
    EXPECT_FALSE(record->isOpen());
    EXPECT_EQ(record->sendOutputData(QByteArray::fromHex("0701")), -1);
    EXPECT_EQ(notifications.names(), (std::vector<QString>{kMatch}));
}

TEST_F(ManagerFixture, BadInputChangesNothing)
{
    VXDeviceManager& manager = world.startManager();
    std::vector<std::unique_ptr<SimDevice>> devices;
    devices.push_back(make(usbOnly(0x0049, 0x01100000, 0x046D)));    // vendor outside the six
    devices.push_back(make(identity(0x004C, 0x01200000, {{0, 2}}))); // filtered interface
    devices.push_back(make(identity(0x4321, 0x01300000)));           // unknown product
    SimIdentity nowhere = usbOnly(0x0073, 0);
    nowhere.locationId = std::nullopt; // no location id
    devices.push_back(make(nowhere));
    for (auto& device : devices) {
        device->plug();
    }
    world.settle();
    EXPECT_TRUE(manager.devices().isEmpty());

    // Removals of devices never listed, and reports of handles without a record.
    devices[1]->hid()->open(32);
    devices[1]->sendInputReport(QByteArray::fromHex("0701"));
    for (auto& device : devices) {
        device->unplug();
    }
    manager.usbHidDidRemove(nullptr);
    manager.usbHidDidReport(nullptr, QByteArray::fromHex("07"));
    world.advanceMs(2000);
    EXPECT_TRUE(notifications.entries().empty());
}

TEST_F(ManagerFixture, OnlyTheInterfaceTheFilterNamesBecomesARecord)
{
    VXDeviceManager& manager = world.startManager();
    SimIdentity q13a = identity(0x004C, 0x01100000, {{0, 2}, {3, 64}});
    q13a.serialNumber = QStringLiteral("VX2024");
    auto device = make(q13a);
    device->plug();
    world.settle();
    ASSERT_EQ(manager.devices().size(), 1);
    EXPECT_EQ(manager.devices()[0]->deviceType(), 70u);
    EXPECT_EQ(manager.devices()[0]->recordClassName(), QStringLiteral("VXTonewellDevice"));
    EXPECT_EQ(device->hid(0)->openCount(), 0);
    EXPECT_EQ(device->hid(1)->openCount(), 1);
}

TEST_F(ManagerFixture, SameHandleTwiceGivesTwoRecordsAndReportsGoToTheFirst)
{
    VXDeviceManager& manager = world.startManager();
    auto device = make(identity(0x2005, 0x01100000));
    device->plug();
    world.settle();
    manager.usbHidDidMatch(device->hid());
    ASSERT_EQ(manager.devices().size(), 2);
    PageDelegate first;
    PageDelegate second;
    std::dynamic_pointer_cast<VXHIDDevice>(manager.devices()[0])->setHidDeviceDelegate(&first);
    std::dynamic_pointer_cast<VXHIDDevice>(manager.devices()[1])->setHidDeviceDelegate(&second);
    device->sendInputReport(QByteArray::fromHex("0709"));
    world.settle();
    EXPECT_EQ(first.reports.size(), 1u);
    EXPECT_TRUE(second.reports.empty());
}

TEST_F(ManagerFixture, StreamingCameraIsHandedToTheAccessPointController)
{
    struct Recorder : VXAPModeService {
        void updateQLXListWithDevice(const std::shared_ptr<VXHIDDevice>& device) override { opened.push_back(device); }
        void removeDeviceWithUSBInfo(const VXUSBInfoPtr& info) override { removed.push_back(info->locationID); }
        std::vector<std::shared_ptr<VXHIDDevice>> opened;
        std::vector<std::uint32_t> removed;
    };
    auto controller = std::make_shared<Recorder>();
    VXAPModeService::setManager(controller);
    VXDeviceManager& manager = world.startManager();
    auto camera = make(identity(0x0082, 0x01800000));
    camera->plug();
    world.settle();
    ASSERT_EQ(controller->opened.size(), 1u);
    EXPECT_EQ(controller->opened[0], manager.devices().value(0));
    camera->unplug(SimDevice::PlugOrder::UsbFirst);
    world.settle();
    EXPECT_EQ(controller->removed, (std::vector<std::uint32_t>{0x01800000}));
    VXAPModeService::setManager(nullptr);
}

TEST_F(ManagerFixture, CameraChipProductIdIsTypedFromItsFlash)
{
    struct OneCamera : PexonCameralibControl {
        bool enumCameras(std::uint32_t& count, scDevice_t* devices, std::uint32_t maximum) override
        {
            count = maximum > 0 ? 1 : 0;
            if (count == 1) {
                devices[0] = scDevice_t{};
                devices[0].vid = 0x0C45;
                devices[0].pid = 0x6362;
                devices[0].locationID = 0x01900000;
            }
            return true;
        }
        bool regRead(const scDevice_t&, std::uint32_t, std::uint8_t*, std::uint32_t) override { return false; }
        bool regWrite(const scDevice_t&, std::uint32_t, const std::uint8_t*, std::uint32_t) override { return false; }
        bool sfRead(const scDevice_t&, std::uint32_t address, std::uint8_t* buffer, std::uint32_t length) override
        {
            if (address != 0x20002 || length != 2) {
                return false;
            }
            buffer[0] = 0x00;
            buffer[1] = 0x7C;
            return true;
        }
    };
    PexonCameralibControl::setFactory([] { return std::make_unique<OneCamera>(); });
    auto camera = make(usbOnly(0x6362, 0x01900000, 0x0C45));
    camera->plug(); // present at start: typed during the start scan
    VXDeviceManager& manager = world.startManager();
    PexonCameralibControl::setFactory({});
    ASSERT_EQ(manager.devices().size(), 1);
    EXPECT_EQ(manager.devices()[0]->deviceType(), 13u);
    EXPECT_EQ(manager.getPexonDeviceIndex(manager.devices().size()), 1u);
    EXPECT_EQ(manager.getPexonPid(0), 0x007C);
}

// A burn holds the chip library for seconds: while it does, the window keeps turning, another
// device's removal is told at once, and arrivals are taken in their order once the library answers.
TEST_F(ManagerFixture, ABusyChipLibraryHoldsNeitherTheMainThreadNorTheOrderOfArrivals)
{
    // The library, held as a burn holds it: every call waits until the test opens the gate.
    struct BurningLibrary : PexonCameralibControl {
        bool enumCameras(std::uint32_t& count, scDevice_t* devices, std::uint32_t maximum) override
        {
            waitForGate();
            count = maximum > 0 ? 1 : 0;
            if (count == 1) {
                devices[0] = scDevice_t{};
                devices[0].vid = 0x0C45;
                devices[0].pid = 0x6362;
                devices[0].locationID = 0x01900000;
            }
            return true;
        }
        bool regRead(const scDevice_t&, std::uint32_t, std::uint8_t*, std::uint32_t) override { return false; }
        bool regWrite(const scDevice_t&, std::uint32_t, const std::uint8_t*, std::uint32_t) override { return false; }
        bool sfRead(const scDevice_t&, std::uint32_t, std::uint8_t* buffer, std::uint32_t length) override
        {
            waitForGate();
            if (length != 2) return false;
            buffer[0] = 0x00;
            buffer[1] = 0x7C;
            return true;
        }
        void waitForGate()
        {
            std::unique_lock lock(gate->mutex);
            gate->changed.wait(lock, [this] { return gate->open; });
        }
        struct Gate {
            std::mutex mutex;
            std::condition_variable changed;
            bool open = true;
        };
        std::shared_ptr<Gate> gate;
    };
    auto gate = std::make_shared<BurningLibrary::Gate>();
    PexonCameralibControl::setFactory([gate] {
        auto library = std::make_unique<BurningLibrary>();
        library->gate = gate;
        return library;
    });
    VXDeviceManager& manager = world.startManager();
    PexonCameralibControl::setFactory({});
    auto speakerphone = plugged(identity(0x2005, 0x01100000));
    notifications.clear();
    const auto close = [&](bool open) {
        {
            std::lock_guard lock(gate->mutex);
            gate->open = open;
        }
        gate->changed.notify_all();
    };
    close(false);

    auto chipCamera = make(usbOnly(0x6362, 0x01900000, 0x0C45));
    chipCamera->plug();
    auto webcam = make(usbOnly(0x0073, 0x01300000));
    webcam->plug();
    speakerphone->unplug(SimDevice::PlugOrder::UsbFirst);
    bool turned = false;
    platform::DispatchQueue::main().async([&turned] { turned = true; });
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return turned && !notifications.entries().empty(); }));
    // The removal was told; neither arrival is listed yet: the webcam waits behind the camera.
    EXPECT_EQ(notifications.names(), (std::vector<QString>{kRemove}));
    EXPECT_TRUE(manager.devices().isEmpty());

    close(true);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return manager.devices().size() == 2; }));
    EXPECT_EQ(manager.devices()[0]->deviceType(), 13u);
    EXPECT_EQ(manager.devices()[0]->locationID(), 0x01900000u);
    EXPECT_EQ(manager.devices()[1]->locationID(), 0x01300000u);

    // A chip camera that leaves before the library answers is never listed.
    close(false);
    auto second = make(usbOnly(0x6362, 0x01A00000, 0x0C45));
    second->plug();
    world.settle();
    second->unplug(SimDevice::PlugOrder::UsbFirst);
    world.settle();
    close(true);
    manager.chipQueue()->sync([] {});    // the library has answered
    testsupport::processPendingEvents(); // and its answer reached the main thread
    EXPECT_EQ(manager.devices().size(), 2);
}

// A DOZ760o camera in boot mode is typed from its customer memory, which the camera library reads
// under its lock: asked on the chip queue, the main thread keeps turning, and the camera is listed
// with the type the library names.
TEST_F(ManagerFixture, ABootModeCameraIsTypedOnTheChipQueue)
{
    VXDeviceManager& manager = world.startManager();
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        std::atomic<bool> onMainThread{false};
    };
    auto gate = std::make_shared<Gate>();
    Doz760oUsbUpgradeHelper::setLookup([gate](std::uint16_t, std::uint16_t productId) -> std::uint64_t {
        gate->onMainThread = platform::DispatchQueue::main().isCurrent();
        std::unique_lock lock(gate->mutex);
        gate->changed.wait(lock, [&] { return gate->open; });
        return productId == 0x7609 ? 52 : 0;
    });
    auto camera = make(usbOnly(0x7609, 0x01B00000, 0x1BCF));
    camera->plug();
    bool turned = false;
    platform::DispatchQueue::main().async([&turned] { turned = true; });
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return turned; }));
    EXPECT_TRUE(manager.devices().isEmpty());
    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->changed.notify_all();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return manager.devices().size() == 1; }));
    Doz760oUsbUpgradeHelper::setLookup({});
    EXPECT_EQ(manager.devices()[0]->deviceType(), 52u);
    EXPECT_FALSE(gate->onMainThread);
}

TEST_F(ManagerFixture, PlugAndUnplugStormLeavesAConsistentList)
{
    VXDeviceManager& manager = world.startManager();
    const std::uint16_t products[] = {0x2005, 0x0041, 0x0073, 0x009B, 0x0049, 0x00C8, 0x4321};
    std::vector<std::unique_ptr<SimDevice>> devices;
    for (std::size_t index = 0; index < std::size(products); ++index) {
        devices.push_back(
            make(identity(products[index], 0x01000000 + static_cast<std::uint32_t>(index + 1) * 0x100000)));
    }
    int listedAtMost = 0;
    for (int round = 0; round < 40; ++round) {
        for (std::size_t index = 0; index < devices.size(); ++index) {
            if ((round + index) % 3 == 0) {
                devices[index]->plug(round % 2 ? SimDevice::PlugOrder::HidFirst : SimDevice::PlugOrder::UsbFirst);
            } else if ((round + index) % 3 == 1) {
                devices[index]->unplug(round % 2 ? SimDevice::PlugOrder::UsbFirst : SimDevice::PlugOrder::HidFirst);
            }
        }
        if (round % 4 == 0) {
            world.settle();
        }
        listedAtMost = std::max(listedAtMost, static_cast<int>(manager.devices().size()));
    }
    for (auto& device : devices) {
        device->unplug();
    }
    world.settle();
    world.advanceMs(2000);
    EXPECT_TRUE(manager.devices().isEmpty());
    EXPECT_TRUE(manager.devices_usb_protocol().empty());
    EXPECT_LE(listedAtMost, 5);
    // Every listed record left exactly once; none is announced after it left (the storm leaves no
    // unit listed for the second an announcement waits).
    std::set<const VXUSBDevice*> removed;
    for (const auto& entry : notifications.entries()) {
        const VXUSBDevice* record = deviceOf(entry).get();
        if (entry.name == kRemove) {
            EXPECT_TRUE(removed.insert(record).second) << "removed twice";
        } else if (entry.name == kMatch) {
            EXPECT_EQ(removed.count(record), 0u) << "announced after its removal";
        }
    }
    EXPECT_FALSE(removed.empty());
}

#include "support/StderrCapture.h"

TEST_F(ManagerFixture, ArrivalsAndRemovalsAreLoggedWithTheirIds)
{
    world.startManager();
    std::string text;
    {
        testsupport::StderrCapture capture;
        SimIdentity hidOnly = identity(0x2005, 0x01100000);
        hidOnly.hasUsbDevice = false; // removed through the HID path
        auto speakerphone = plugged(hidOnly);
        auto camera = plugged(usbOnly(0x0073, 0x01200000));
        SimIdentity y480 = identity(0x009B, 0x01300000);
        y480.speed = QStringLiteral("12");
        auto y480Device = plugged(y480);
        speakerphone->unplug(SimDevice::PlugOrder::HidFirst);
        camera->unplug();
        y480Device->unplug(SimDevice::PlugOrder::UsbFirst);
        world.settle();
        text = capture.text();
    }
    for (const char* line :
         {"HID did match, vid:0x328f, pid:0x2005", "HID did removed, vid:0x328f, pid:0x2005",
          "usb did plugin, vid:0x328f, pid:0x0073", "usb did remove, vid:0x328f, pid:0x0073", "usb did plugin, Y480",
          "usb did remove devices_usb_protocol: 19922944", "usb did remove, vid:0x328f, pid:0x009b"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}
