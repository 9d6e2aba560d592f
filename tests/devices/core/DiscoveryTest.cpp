/*
 * Drives HID and USB discovery with simulated backends and compares the delegate calls, logged as
 * text, with the expected sequence. HID events are delivered on a later event-loop turn, so the
 * tests process pending events before they look; USB arrivals after a scan reach the delegate from
 * within plug(). The scan itself spins the event loop until kStartSpinMs has passed on the clock.
 * Since the fixture installs a virtual clock, a task that advances it has to be queued before the
 * scan is called. One last test runs the same path on the real backends.
 */
#include "devices/core/VXHIDTools.h"
#include "devices/core/VXUSBTools.h"
#include "platform/core/Clock.h"
#include "platform/hid/SimHidManager.h"
#include "platform/usb/SimUsbWatcher.h"
#include "support/EventLoop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Serves as delegate for both tools and writes into one log, so the order between HID and USB
// events can be checked too.
struct Recorder : VXHIDToolsDelegate, VXUSBToolsDelegate {
    void usbHidDidMatch(const platform::HidDeviceRef& device) override { log.push_back("hid+ " + device->info().path); }
    void usbHidDidRemove(const platform::HidDeviceRef& device) override
    {
        log.push_back("hid- " + device->info().path);
    }
    void usbHidDidReport(const platform::HidDeviceRef& device, const QByteArray& data) override
    {
        log.push_back("report " + device->info().path + " " + QString::fromLatin1(data.toHex()));
    }
    void usbDidPlunIn(const VXUSBInfoPtr& info) override
    {
        // Hex without padding: location 0x01200000 is logged as "usb+ 1200000".
        log.push_back(QStringLiteral("usb+ %1").arg(info->locationID, 0, 16));
        usbInfos.push_back(info);
    }
    void usbDidRemove(const VXUSBInfoPtr& info) override
    {
        log.push_back(QStringLiteral("usb- %1").arg(info->locationID, 0, 16));
    }

    std::vector<QString> log;
    // Arrivals only, kept so that tests can look at fields the log doesn't show.
    std::vector<VXUSBInfoPtr> usbInfos;
};

// The default product id is the one most tests here open with; another id makes a device that the
// matching should pass over.
platform::HidDeviceInfo hidInfo(const QString& path, std::uint16_t productId = 0x2005)
{
    platform::HidDeviceInfo info;
    info.path = path;
    info.vendorId = 0x328F;
    info.productId = productId;
    info.maxInputReportSize = 32;
    return info;
}

// Passing std::nullopt makes a device without a location. The speed is text, and an empty string
// stands for unknown.
platform::UsbDeviceInfo usbInfo(std::optional<std::uint32_t> location, const QString& speed = QStringLiteral("480"))
{
    platform::UsbDeviceInfo info;
    info.vendorId = 0x328F;
    info.productId = 0x0049;
    info.bcdDevice = 0x0102;
    info.locationId = location;
    info.speed = speed;
    return info;
}

struct DiscoveryFixture : ::testing::Test {
    void SetUp() override { platform::Clock::setInstance(clock); }
    // The clock instance is global, so it is reset here; otherwise code run after this test would
    // still use the virtual one.
    void TearDown() override { platform::Clock::setInstance(nullptr); }

    // Ends the start spin from inside it, after the tasks queued so far.
    void endSpinLater()
    {
        // Posted, not run: advancing the clock right away would let the time pass before the spin
        // begins. The scan blocks, so this has to be called before it.
        QMetaObject::invokeMethod(
            qApp, [this] { clock->advanceMs(VXUSBTools::kStartSpinMs); }, Qt::QueuedConnection);
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<platform::SimHidManager> hidBackend = platform::SimHidManager::create();
    std::shared_ptr<platform::SimUsbWatcher> usbBackend = platform::SimUsbWatcher::create();
    Recorder recorder;
};

} // namespace

TEST_F(DiscoveryFixture, HidEventsArriveOnALaterTurnAndReportsInOrder)
{
    // Both devices are there before open(); the one with product 0x7777 must not show up in the
    // log.
    hidBackend->plug(hidInfo(QStringLiteral("present")));
    hidBackend->plug(hidInfo(QStringLiteral("foreign"), 0x7777));
    VXHIDTools tools(hidBackend);
    tools.setDelegate(&recorder);
    ASSERT_TRUE(tools.open({QVariantMap{{QStringLiteral("VendorID"), 0x328F}, {QStringLiteral("ProductID"), 0x2005}}}));
    EXPECT_TRUE(recorder.log.empty()); // never inside the platform event
    testsupport::processPendingEvents();
    EXPECT_EQ(recorder.log, (std::vector<QString>{QStringLiteral("hid+ present")}));

    // Arrival, two reports and removal are all raised within one turn. They must come out complete
    // and in this order, although the device is already unplugged when the queue is processed.
    auto hot = hidBackend->plug(hidInfo(QStringLiteral("hot")));
    ASSERT_TRUE(hot->open(32));
    hot->injectInputReport(QByteArray::fromHex("0701"));
    hot->injectInputReport(QByteArray::fromHex("0702"));
    hidBackend->unplug(hot);
    testsupport::processPendingEvents();
    EXPECT_EQ(recorder.log, (std::vector<QString>{QStringLiteral("hid+ present"), QStringLiteral("hid+ hot"),
                                                  QStringLiteral("report hot 0701"), QStringLiteral("report hot 0702"),
                                                  QStringLiteral("hid- hot")}));

    // A delegate that has gone turns pending events into no-ops.
    hidBackend->plug(hidInfo(QStringLiteral("late")));
    // The arrival of "late" is already queued at this point, so the delegate has to be looked at
    // on delivery. The log stays at 5 entries.
    tools.setDelegate(nullptr);
    testsupport::processPendingEvents();
    EXPECT_EQ(recorder.log.size(), 5u);
}

// The typed matching list and the map form find the same devices; a map that names no numeric
// ids matches nothing rather than everything with id 0.
TEST_F(DiscoveryFixture, TypedAndMapMatchingFindTheSameDevices)
{
    hidBackend->plug(hidInfo(QStringLiteral("ours")));
    hidBackend->plug(hidInfo(QStringLiteral("other"), 0x2006));
    // The trap for a missing key read as 0: the map below with just a vendor id would then match
    // 0x328F:0x0000, which is this device.
    hidBackend->plug(hidInfo(QStringLiteral("zero"), 0x0000));
    struct Case {
        const char* what;
        std::function<bool(VXHIDTools&)> open;
    };
    const Case cases[] = {
        {"typed",
         [](VXHIDTools& tools) {
             return tools.open(std::vector<platform::HidManager::Matching>{{0x328F, 0x2005}});
         }},
        {"maps, with malformed ones left out",
         [](VXHIDTools& tools) {
             // The first map lacks a product id and the second has text as its vendor id; both are
             // dropped, and the third still has to work.
             return tools.open(QList<QVariantMap>{
                 QVariantMap{{QStringLiteral("VendorID"), 0x328F}},
                 QVariantMap{{QStringLiteral("VendorID"), QStringLiteral("ours")}, {QStringLiteral("ProductID"), 0}},
                 QVariantMap{{QStringLiteral("VendorID"), 0x328F}, {QStringLiteral("ProductID"), 0x2005}}});
         }},
    };
    for (const Case& c : cases) {
        // The three devices stay plugged between rounds, so each open() has to find "ours" anew
        // and the log starts empty.
        recorder.log.clear();
        VXHIDTools tools(hidBackend);
        tools.setDelegate(&recorder);
        ASSERT_TRUE(c.open(tools)) << c.what;
        testsupport::processPendingEvents();
        EXPECT_EQ(recorder.log, std::vector<QString>{QStringLiteral("hid+ ours")}) << c.what;
        tools.close();
    }
}

TEST_F(DiscoveryFixture, FailedHidManagerOpenReportsNothing)
{
    hidBackend->setOpenFails(true);
    // Plugged so that there is something to report: an empty log then shows that the failed open()
    // really kept quiet.
    hidBackend->plug(hidInfo(QStringLiteral("present")));
    VXHIDTools tools(hidBackend);
    tools.setDelegate(&recorder);
    EXPECT_FALSE(
        tools.open({QVariantMap{{QStringLiteral("VendorID"), 0x328F}, {QStringLiteral("ProductID"), 0x2005}}}));
    testsupport::processPendingEvents();
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(DiscoveryFixture, UsbScanReportsPresentDevicesBeforeTheSpinAndHidOnesDuringIt)
{
    usbBackend->plug(usbInfo(0x01200000));
    hidBackend->plug(hidInfo(QStringLiteral("present")));
    VXHIDTools hidTools(hidBackend);
    hidTools.setDelegate(&recorder);
    // The arrival of "present" stays queued, because nothing runs the event loop before the scan.
    // The spin delivers it, after the USB device that the scan reports first.
    hidTools.open({QVariantMap{{QStringLiteral("VendorID"), 0x328F}, {QStringLiteral("ProductID"), 0x2005}}});
    VXUSBTools usbTools(usbBackend);
    // A device plugged while the spin runs arrives during it as well.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            hidBackend->plug(hidInfo(QStringLiteral("during")));
            endSpinLater(); // after the arrival task that plug() queued
        },
        Qt::QueuedConnection);
    usbTools.scanwithVID(0, 0, &recorder);
    EXPECT_EQ(recorder.log, (std::vector<QString>{QStringLiteral("usb+ 1200000"), QStringLiteral("hid+ present"),
                                                  QStringLiteral("hid+ during")}));
}

TEST_F(DiscoveryFixture, UsbInfoCarriesSpeedSerialAndReleaseAndDropsDevicesWithoutLocation)
{
    VXUSBTools tools(usbBackend);
    // Queued ahead of the scan, which would otherwise wait on a clock that nobody moves.
    endSpinLater();
    tools.scanwithVID(0, 0, &recorder);

    // The three speeds show how the flag is set: "12" and "5000" both give true, and an unknown
    // speed gives false.
    auto fullSpeed = usbInfo(0x01100000, QStringLiteral("12"));
    fullSpeed.serialNumber = QStringLiteral("SN1");
    usbBackend->plug(fullSpeed);
    usbBackend->plug(usbInfo(0x01200000, QString())); // speed unknown
    usbBackend->plug(usbInfo(0x01300000, QStringLiteral("5000")));
    const auto nowhere = usbBackend->plug(usbInfo(std::nullopt));
    // Removing a device that was never listed must be silent as well; the log size below covers
    // both halves.
    usbBackend->unplug(nowhere);

    ASSERT_EQ(recorder.usbInfos.size(), 3u);
    EXPECT_TRUE(recorder.usbInfos[0]->USB_3_0_State);
    EXPECT_EQ(recorder.usbInfos[0]->serialNumber, QStringLiteral("SN1"));
    EXPECT_EQ(recorder.usbInfos[0]->bcdDevice, 0x0102);
    EXPECT_EQ(recorder.usbInfos[0]->vendorID, 0x328F);
    EXPECT_EQ(recorder.usbInfos[0]->productID, 0x0049);
    EXPECT_FALSE(recorder.usbInfos[1]->USB_3_0_State);
    EXPECT_TRUE(recorder.usbInfos[1]->serialNumber.isNull());
    EXPECT_TRUE(recorder.usbInfos[2]->USB_3_0_State);
    EXPECT_EQ(tools.arrayDevices().size(), 3);
    EXPECT_EQ(recorder.log.size(), 3u); // the device without location: neither listed nor reported
}

TEST_F(DiscoveryFixture, ASecondDeviceAtTheSameLocationReplacesTheFirst)
{
    VXUSBTools tools(usbBackend);
    endSpinLater();
    tools.scanwithVID(0, 0, &recorder);
    // plug() returns an arrival id and unplug() goes by it, which tells two devices at one
    // location apart.
    const auto first = usbBackend->plug(usbInfo(0x01200000));
    const auto second = usbBackend->plug(usbInfo(0x01200000));
    ASSERT_EQ(tools.arrayDevices().size(), 1);
    EXPECT_EQ(tools.arrayDevices()[0]->arrivalId, second);

    usbBackend->unplug(first); // replaced: nothing to report
    // The replacement is announced by a second "usb+" without a "usb-" in between, so a delegate
    // has to expect a repeated arrival at a location it knows.
    EXPECT_EQ(recorder.log, (std::vector<QString>{QStringLiteral("usb+ 1200000"), QStringLiteral("usb+ 1200000")}));
    usbBackend->unplug(second);
    EXPECT_EQ(recorder.log.back(), QStringLiteral("usb- 1200000"));
    EXPECT_TRUE(tools.arrayDevices().isEmpty());
}

TEST_F(DiscoveryFixture, ScanForOneVendorAndProductIgnoresOthers)
{
    VXUSBTools tools(usbBackend);
    endSpinLater();
    // Ids other than 0 narrow the scan; the other tests pass 0, 0 and get every device that has a
    // location.
    tools.scanwithVID(0x328F, 0x0078, &recorder);
    usbBackend->plug(usbInfo(0x01200000)); // product 0049
    auto wanted = usbInfo(0x01300000);
    wanted.productId = 0x0078;
    usbBackend->plug(wanted);
    EXPECT_EQ(recorder.log, (std::vector<QString>{QStringLiteral("usb+ 1300000")}));
}

TEST_F(DiscoveryFixture, RealBackendsStartAndSpinCleanly)
{
    VXHIDTools hidTools(platform::HidManager::createReal());
    hidTools.setDelegate(&recorder);
    // The result is not checked, so the test also holds on a machine where the platform's HID
    // manager can't be opened.
    hidTools.open({QVariantMap{{QStringLiteral("VendorID"), 0x328F}, {QStringLiteral("ProductID"), 0x2015}}});
    VXUSBTools usbTools(platform::UsbWatcher::createReal());
    // The backends are real but the clock is still virtual, so the spin has to be ended by hand
    // here too.
    endSpinLater();
    usbTools.scanwithVID(0, 0, &recorder);
    // What is plugged in depends on the machine, so the checks cover what must hold for any
    // device: a location other than 0, and no report, since no device was opened.
    for (const VXUSBInfoPtr& info : recorder.usbInfos) {
        EXPECT_NE(info->locationID, 0u);
    }
    for (const QString& line : recorder.log) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("report"))) << line.toStdString();
    }
}
