/*
 * Pins down how the simulated HID manager, and briefly the simulated USB watcher, tell their
 * listeners about devices. A test plugs devices, opens the manager with a list of vendor and
 * product pairs plus handlers, and injects input reports. On the main thread matches and removals
 * are told inside the call, while input reports wait in one queue for a later turn of the event
 * loop. Reports can be held, released or delivered early for one device, and the tests check that
 * order survives this, also across threads and when a handler calls back into the manager.
 */
#include "platform/core/DispatchQueue.h"
#include "platform/hid/SimHidManager.h"
#include "platform/usb/SimUsbWatcher.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using platform::HidDeviceInfo;
using platform::HidDeviceRef;
using platform::HidManager;
using platform::SimHidManager;

namespace {

// The path doubles as the device's name in the logs below, so each device in a test needs its own.
HidDeviceInfo deviceInfo(std::uint16_t productId, const QString& path)
{
    HidDeviceInfo info;
    info.path = path;
    info.vendorId = 0x328F;
    info.productId = productId;
    info.maxInputReportSize = 32;
    return info;
}

struct Events {
    std::vector<QString> log;
    std::vector<std::pair<QString, QByteArray>> reports;

    // The handlers write into this object through its address, so it must not move or go away
    // while the manager may still call them.
    HidManager::Handlers handlers()
    {
        return {[this](const HidDeviceRef& device) { log.push_back(QStringLiteral("match ") + device->info().path); },
                [this](const HidDeviceRef& device) { log.push_back(QStringLiteral("remove ") + device->info().path); },
                [this](const HidDeviceRef& device, const QByteArray& report) {
                    reports.emplace_back(device->info().path, report);
                }};
    }
};

} // namespace

TEST(SimHidManager, ReportsOnlyMatchingDevicesPresentAndArriving)
{
    auto backend = SimHidManager::create();
    backend->plug(deviceInfo(0x2005, QStringLiteral("a")));
    backend->plug(deviceInfo(0x9999, QStringLiteral("ignored")));
    Events events;
    // Devices already present are matched before open returns, so the log can be checked without
    // running the event loop. Product 0x9999 is in neither pair and stays out.
    ASSERT_TRUE(backend->open({{0x328F, 0x2005}, {0x328F, 0x0041}}, events.handlers()));
    EXPECT_EQ(events.log, (std::vector<QString>{QStringLiteral("match a")}));

    // Once the manager is open, plugging and unplugging on the main thread also report inside the
    // call.
    auto second = backend->plug(deviceInfo(0x0041, QStringLiteral("b")));
    backend->unplug(second);
    backend->unplug(second); // a second removal of the same device reports nothing
    EXPECT_EQ(events.log,
              (std::vector<QString>{QStringLiteral("match a"), QStringLiteral("match b"), QStringLiteral("remove b")}));
}

TEST(SimHidManager, OpenFailureReportsNothing)
{
    auto backend = SimHidManager::create();
    backend->plug(deviceInfo(0x2005, QStringLiteral("a")));
    backend->setOpenFails(true);
    Events events;
    EXPECT_FALSE(backend->open({{0x328F, 0x2005}}, events.handlers()));
    // A failed open leaves no handlers behind: neither the device present before nor this later
    // one is reported.
    backend->plug(deviceInfo(0x2005, QStringLiteral("b")));
    EXPECT_TRUE(events.log.empty());
}

TEST(SimHidManager, InputReportsArriveOnTheMainThreadInOrderCutToTheReceiveLength)
{
    auto backend = SimHidManager::create();
    Events events;
    ASSERT_TRUE(backend->open({{0x328F, 0x2005}}, events.handlers()));
    auto device = backend->plug(deviceInfo(0x2005, QStringLiteral("a")));

    EXPECT_FALSE(device->injectInputReport(QByteArray::fromHex("0701"))); // not open yet: dropped
    // The argument is the receive length: 4 here, so the seven-byte report below is accepted but
    // arrives as its first four bytes, 07020304.
    ASSERT_TRUE(device->open(4));
    EXPECT_TRUE(device->injectInputReport(QByteArray::fromHex("0701")));
    EXPECT_FALSE(device->injectInputReport(QByteArray()));                         // zero-length read
    EXPECT_TRUE(device->injectInputReport(QByteArray::fromHex("07020304050607"))); // longer than 4
    EXPECT_TRUE(events.reports.empty()); // never inside the caller: on a later turn of the loop

    // Only two of the four injected reports were accepted, so two is the number to wait for.
    testsupport::processEventsUntil([&] { return events.reports.size() == 2; });
    ASSERT_EQ(events.reports.size(), 2u);
    EXPECT_EQ(events.reports[0].second, QByteArray::fromHex("0701"));
    EXPECT_EQ(events.reports[1].second, QByteArray::fromHex("07020304"));
}

TEST(SimHidManager, ReportsFromSeveralThreadsKeepEachThreadsOrder)
{
    auto backend = SimHidManager::create();
    Events events;
    std::vector<QByteArray> seenOnMainThread;
    auto handlers = events.handlers();
    bool offMainThread = false;
    // Replaces just the report handler; matches still go to the events log.
    handlers.report = [&](const HidDeviceRef&, const QByteArray& report) {
        // Stays true once set, so a single delivery on a wrong thread is enough to fail the check
        // after the loop.
        offMainThread = offMainThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        seenOnMainThread.push_back(report);
    };
    ASSERT_TRUE(backend->open({{0x328F, 0x2005}, {0x328F, 0x0041}}, handlers));
    auto first = backend->plug(deviceInfo(0x2005, QStringLiteral("a")));
    auto second = backend->plug(deviceInfo(0x0041, QStringLiteral("b")));
    ASSERT_TRUE(first->open(32));
    ASSERT_TRUE(second->open(32));

    // More than 256, so the running index does not fit one byte and is split over two: 499 is sent
    // as 0x01 and 0xF3.
    constexpr int kReportsPerThread = 500;
    auto send = [](const platform::SimHidDeviceRef& device, char tag) {
        for (int index = 0; index < kReportsPerThread; ++index) {
            QByteArray report(3, tag);
            report[1] = static_cast<char>(index >> 8);
            report[2] = static_cast<char>(index & 0xFF);
            device->injectInputReport(report);
        }
    };
    std::thread threadA(send, first, 'a');
    std::thread threadB(send, second, 'b');
    // The main thread is blocked in the joins and delivers nothing meanwhile, so all 1000 reports
    // are queued before the first one is handled.
    threadA.join();
    threadB.join();
    testsupport::processEventsUntil([&] { return seenOnMainThread.size() == 2 * kReportsPerThread; });

    ASSERT_EQ(seenOnMainThread.size(), 2u * kReportsPerThread);
    EXPECT_FALSE(offMainThread);
    int nextA = 0;
    int nextB = 0;
    for (const QByteArray& report : seenOnMainThread) {
        // The casts matter where char is signed: 0xF3 would otherwise become a negative number and
        // spoil the combined index.
        const int index = (static_cast<std::uint8_t>(report[1]) << 8) | static_cast<std::uint8_t>(report[2]);
        // Each sender has its own counter, reached by reference. How the two senders' reports
        // interleave is left open; only the order within each is checked.
        int& expected = report[0] == 'a' ? nextA : nextB;
        EXPECT_EQ(index, expected);
        // Continues from the index that came, so one lost report shows as one failure and not as
        // one for each report after it.
        expected = index + 1;
    }
}

TEST(SimHidManager, UnplugFromAnotherThreadFailsWritesAtOnceAndReportsOnTheMainThread)
{
    auto backend = SimHidManager::create();
    Events events;
    ASSERT_TRUE(backend->open({{0x328F, 0x2005}}, events.handlers()));
    auto device = backend->plug(deviceInfo(0x2005, QStringLiteral("a")));
    ASSERT_TRUE(device->open(32));
    // The device leaves while its second report is being written.
    device->setWriteHook([&](const platform::HidWriteRecord& write) {
        // The hook runs inside the write, and the join keeps the write from returning until the
        // unplug is complete. This would hang if the manager held a lock during the hook that
        // unplug also needs.
        if (write.bytes == QByteArray::fromHex("0702")) {
            std::thread([&] { backend->unplug(device); }).join();
        }
    });
    std::thread transfer([&] {
        EXPECT_EQ(device->writeOutputReport(QByteArray::fromHex("0701")), 2);
        // The report was already on its way when the device left, so this write still succeeds;
        // the next one fails.
        EXPECT_EQ(device->writeOutputReport(QByteArray::fromHex("0702")), 2);
        EXPECT_EQ(device->writeOutputReport(QByteArray::fromHex("0703")), -1);
        EXPECT_EQ(device->sendFeatureReport(QByteArray::fromHex("0704")), -1);
    });
    // The main thread handles no events until here, so the failed writes above show that a removal
    // takes effect without waiting for it.
    transfer.join();
    // Refused sends leave no record: 0701 and 0702 are listed, 0703 and the feature report are
    // not.
    EXPECT_EQ(device->writes().size(), 2u);
    EXPECT_TRUE(device->isRemoved());
    EXPECT_FALSE(device->open(32));
    // The removal came from another thread, so its handler call is queued for the main thread; the
    // log then holds the match and the removal.
    testsupport::processEventsUntil([&] { return events.log.size() == 2; });
    EXPECT_EQ(events.log.back(), QStringLiteral("remove a"));
}

// A main queue slow to run the delivery: held reports wait in their order, also those sent while held,
// and go once released, each once.
TEST(SimHidManager, HeldInputReportsWaitInTheirOrderUntilReleased)
{
    auto backend = SimHidManager::create();
    Events events;
    ASSERT_TRUE(backend->open({{0x328F, 0x2005}}, events.handlers()));
    auto device = backend->plug(deviceInfo(0x2005, QStringLiteral("a")));
    ASSERT_TRUE(device->open(32));
    ASSERT_TRUE(device->injectInputReport(QByteArray::fromHex("0701")));
    backend->holdInputReports(); // the delivery of the report sent before is held too
    ASSERT_TRUE(device->injectInputReport(QByteArray::fromHex("0702")));
    // Gives a queued delivery its chance to run, so the empty list below is due to the hold and
    // not to an idle event loop.
    testsupport::processPendingEvents();
    EXPECT_TRUE(events.reports.empty());

    backend->releaseInputReports();
    // Sent after the release but before the loop has run, so it must line up behind the two
    // reports that were held.
    ASSERT_TRUE(device->injectInputReport(QByteArray::fromHex("0703")));
    testsupport::processEventsUntil([&] { return events.reports.size() >= 3; });
    // The wait ends as soon as three reports are in; this further turn would bring out one
    // delivered twice.
    testsupport::processPendingEvents();
    const std::vector<std::pair<QString, QByteArray>> expected = {{QStringLiteral("a"), QByteArray::fromHex("0701")},
                                                                  {QStringLiteral("a"), QByteArray::fromHex("0702")},
                                                                  {QStringLiteral("a"), QByteArray::fromHex("0703")}};
    EXPECT_EQ(events.reports, expected);
}

// Before a device's record goes, what the device said last is handed on at once, held or not: its
// reports, with those of other devices read before them, in the order read; the rest waits as before.
TEST(SimHidManager, ADevicesPendingReportsAreDeliveredAtOnceInTheOrderOfAll)
{
    auto backend = SimHidManager::create();
    Events events;
    ASSERT_TRUE(backend->open({{0x328F, 0x2005}, {0x328F, 0x0041}}, events.handlers()));
    auto first = backend->plug(deviceInfo(0x2005, QStringLiteral("a")));
    auto second = backend->plug(deviceInfo(0x0041, QStringLiteral("b")));
    ASSERT_TRUE(first->open(32));
    ASSERT_TRUE(second->open(32));
    // From here on no report leaves by itself, so whatever arrives before the release comes from
    // deliverPendingReports.
    backend->holdInputReports();
    ASSERT_TRUE(first->injectInputReport(QByteArray::fromHex("0701")));
    ASSERT_TRUE(second->injectInputReport(QByteArray::fromHex("0711")));
    ASSERT_TRUE(first->injectInputReport(QByteArray::fromHex("0702")));
    ASSERT_TRUE(second->injectInputReport(QByteArray::fromHex("0712")));

    using Reports = std::vector<std::pair<QString, QByteArray>>;
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    // The queue reads a 0701, b 0711, a 0702, b 0712. Everything up to the last report of the
    // first device is delivered inside this call, b 0711 included because it was read earlier; b
    // 0712 stays held.
    backend->deliverPendingReports(first);
    EXPECT_EQ(events.reports, (Reports{{a, QByteArray::fromHex("0701")},
                                       {b, QByteArray::fromHex("0711")},
                                       {a, QByteArray::fromHex("0702")}}));
    backend->deliverPendingReports(first); // nothing of it waits any more
    EXPECT_EQ(events.reports.size(), 3u);

    // Only b 0712 is left to go, which brings the total to four.
    backend->releaseInputReports();
    testsupport::processEventsUntil([&] { return events.reports.size() >= 4; });
    testsupport::processPendingEvents();
    EXPECT_EQ(events.reports, (Reports{{a, QByteArray::fromHex("0701")},
                                       {b, QByteArray::fromHex("0711")},
                                       {a, QByteArray::fromHex("0702")},
                                       {b, QByteArray::fromHex("0712")}}));
}

// A page that handles a report runs the main loop, and in it the device's removal is heard: the device's
// later reports are handed on there and then, not after its record has gone, and none comes twice.
TEST(SimHidManager, ARemovalHeardInsideADeliveryStillGetsTheDevicesLaterReports)
{
    auto backend = SimHidManager::create();
    std::vector<QByteArray> reports;
    std::size_t deliveredInside = 0;
    // Declared ahead of the handlers because the report handler refers to it; it is filled in
    // after open, before any report is sent.
    platform::SimHidDeviceRef device;
    HidManager::Handlers handlers;
    handlers.report = [&](const HidDeviceRef&, const QByteArray& report) {
        reports.push_back(report);
        // The nested call runs this handler again for 0702 and 0703. The size is 2 and 3 by then,
        // so those runs do not start another delivery.
        if (reports.size() == 1) {
            backend->deliverPendingReports(device);
            // Reports handed on before the first handler call returned: three in the list less the
            // one being handled makes 2.
            deliveredInside = reports.size() - 1;
        }
    };
    ASSERT_TRUE(backend->open({{0x328F, 0x2005}}, handlers));
    device = backend->plug(deviceInfo(0x2005, QStringLiteral("a")));
    ASSERT_TRUE(device->open(32));
    for (const char* report : {"0701", "0702", "0703"}) {
        ASSERT_TRUE(device->injectInputReport(QByteArray::fromHex(report)));
    }
    testsupport::processEventsUntil([&] { return reports.size() >= 3; });
    // The outer delivery resumes after the nested one; a report it still counted as waiting would
    // show up here a second time.
    testsupport::processPendingEvents();
    EXPECT_EQ(reports, (std::vector<QByteArray>{QByteArray::fromHex("0701"), QByteArray::fromHex("0702"),
                                                QByteArray::fromHex("0703")}));
    EXPECT_EQ(deliveredInside, 2u);
}

// The device leaves right after a report, and the main thread handles its removal at that moment, before
// the sending thread has gone on (another handle on the node reads the report and the removal is handled
// there and then). A real backend hands on what its reader read before the node's removal is told: the
// report waits for the main thread by then, and the device layer, which delivers what waits for a
// record before the record goes, gets it before the removal.
TEST(SimHidManager, AReportSentBeforeTheRemovalIsHandedOnBeforeIt)
{
    auto backend = SimHidManager::create();
    std::vector<QString> log;
    HidManager::Handlers handlers;
    handlers.removed = [&](const HidDeviceRef& removed) {
        // Has to come before the log entry: this call runs the report handler for whatever still
        // waits, which puts the report ahead of the removal.
        backend->deliverPendingReports(removed);
        log.push_back(QStringLiteral("remove ") + removed->info().path);
    };
    handlers.report = [&](const HidDeviceRef&, const QByteArray& report) {
        log.push_back(QStringLiteral("report ") + QString::fromLatin1(report.toHex()));
    };
    ASSERT_TRUE(backend->open({{0x328F, 0x2005}}, handlers));
    platform::SimHidDeviceRef device = backend->plug(deviceInfo(0x2005, QStringLiteral("a")));
    ASSERT_TRUE(device->open(32));
    (void)device->addRawReader(
        [&](const QByteArray&) { platform::DispatchQueue::main().sync([&] { backend->unplug(device); }); });
    // Injecting needs a thread of its own: the raw reader blocks it in sync until the main thread
    // has run the unplug.
    std::thread sender([&] { EXPECT_TRUE(device->injectInputReport(QByteArray::fromHex("070303"))); });
    // The loop has to run before the join. Joining first would leave the main thread waiting for
    // the sender and the sender waiting for the main thread.
    testsupport::processEventsUntil([&] { return log.size() >= 2; });
    sender.join();
    testsupport::processPendingEvents();
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("report 070303"), QStringLiteral("remove a")}));
}

// Each plug returns an arrival id, and that id, not the vendor, product or location, identifies
// the device when it is unplugged.
TEST(SimUsbWatcher, PresentDevicesDuringStartThenHotPlugAndRemoval)
{
    auto watcher = platform::SimUsbWatcher::create();
    platform::UsbDeviceInfo camera;
    camera.vendorId = 0x328F;
    camera.productId = 0x0049;
    camera.locationId = 0x01200000;
    const auto present = watcher->plug(camera);
    std::vector<QString> log;
    // The camera plugged earlier is announced during start, which is why its entry comes first in
    // the log.
    watcher->start(
        {[&](const platform::UsbDeviceInfo& info) { log.push_back(QStringLiteral("in %1").arg(info.arrivalId)); },
         [&](const platform::UsbDeviceInfo& info) { log.push_back(QStringLiteral("out %1").arg(info.arrivalId)); }});
    // The same description plugged again counts as a new arrival with its own id, so removing the
    // first leaves this one present.
    const auto later = watcher->plug(camera);
    watcher->unplug(present);
    // The id has already left, so this adds no second entry.
    watcher->unplug(present);
    EXPECT_NE(present, later);
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("in %1").arg(present), QStringLiteral("in %1").arg(later),
                                         QStringLiteral("out %1").arg(present)}));
}
