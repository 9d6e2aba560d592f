// Throughput of the HID report road and cost of a device arrival, on the simulated backends.
//
//   InputReportRoad: reports injected by a reader-like thread travel simulated backend -> main
//   thread -> device manager -> record -> page delegate. items_per_second is the throughput
//   (goal: at least 100,000 per second); the "main_ns_per_report" counter is the main thread's
//   time per delivered report.
//   DecodedReplyRoad: the same road with each report decoded by the family's command table and
//   handed to a subscriber as a typed value; items_per_second is decoded values per second (goal:
//   at least 100,000 per second).
//   DeviceArrival/N: N devices plugged at once, from the arrival to the records being listed and
//   opened (the fixed 1.0 s announcement delay is not part of it); "time_per_device" is the cost
//   per device.
#include "devices/DeviceServices.h"
#include "devices/Families.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/VXDeviceManager.h"
#include "platform/core/Clock.h"
#include "platform/hid/SimHidManager.h"
#include "platform/usb/SimUsbWatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <benchmark/benchmark.h>

#include <thread>

namespace {

class CountingPage : public VXHIDDeviceDelegate {
public:
    void hidReadData(const QByteArray& data, VXHIDDevice*) override
    {
        bytes += static_cast<std::size_t>(data.size());
        ++reports;
    }
    void upgradeProgress(int) override {}
    void gotNewVersion() override {}
    std::size_t reports = 0;
    std::size_t bytes = 0;
};

platform::HidDeviceInfo speakerphone(std::uint32_t location)
{
    platform::HidDeviceInfo info;
    info.path = QStringLiteral("bench-%1").arg(location, 8, 16, QLatin1Char('0'));
    info.vendorId = 0x328F;
    info.productId = 0x2005;
    info.maxInputReportSize = 32;
    info.locationId = location;
    return info;
}

// A device world on the simulated backends with the start spin ended at once.
struct World {
    World()
    {
        // The record classes by family, as the application registers them: a speakerphone's
        // record speaks its family's command table.
        devices::registerFamilies(devices::DeviceServices::fromCurrentContext());
        platform::Clock::setInstance(clock);
        hidTools = std::make_unique<VXHIDTools>(hid);
        usbTools = std::make_unique<VXUSBTools>(usb);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { clock->advanceMs(VXUSBTools::kStartSpinMs); }, Qt::QueuedConnection);
        manager = std::make_unique<VXDeviceManager>(*hidTools, *usbTools);
    }
    ~World()
    {
        manager.reset();
        usbTools.reset();
        hidTools.reset();
        QCoreApplication::processEvents();
        platform::Clock::setInstance(nullptr);
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<platform::SimHidManager> hid = platform::SimHidManager::create();
    std::shared_ptr<platform::SimUsbWatcher> usb = platform::SimUsbWatcher::create();
    std::unique_ptr<VXHIDTools> hidTools;
    std::unique_ptr<VXUSBTools> usbTools;
    std::unique_ptr<VXDeviceManager> manager;
};

void InputReportRoad(benchmark::State& state)
{
    World world;
    auto device = world.hid->plug(speakerphone(0x01100000));
    QCoreApplication::processEvents();
    auto record = std::dynamic_pointer_cast<VXHIDDevice>(world.manager->devices().value(0));
    if (!record || !record->isOpen()) {
        state.SkipWithError("the record was not listed and opened");
        return;
    }
    CountingPage page;
    record->setHidDeviceDelegate(&page);
    const QByteArray report = QByteArray::fromHex("0701020000000000000000000000000000000000000000000000000000000000");
    const std::size_t batch = static_cast<std::size_t>(state.range(0));
    std::int64_t mainNs = 0;
    for (auto _ : state) {
        const std::size_t target = page.reports + batch;
        std::thread reader([&] {
            for (std::size_t index = 0; index < batch; ++index) {
                device->injectInputReport(report);
            }
        });
        reader.join();
        QElapsedTimer mainThread;
        mainThread.start();
        while (page.reports < target) {
            QCoreApplication::processEvents();
        }
        mainNs += mainThread.nsecsElapsed();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    state.counters["main_ns_per_report"] =
        benchmark::Counter(static_cast<double>(mainNs) / static_cast<double>(state.iterations() * state.range(0)));
}
BENCHMARK(InputReportRoad)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void DecodedReplyRoad(benchmark::State& state)
{
    World world;
    auto device = world.hid->plug(speakerphone(0x01100000));
    QCoreApplication::processEvents();
    auto record = std::dynamic_pointer_cast<VXHIDDevice>(world.manager->devices().value(0));
    if (!record || !record->isOpen() || record->commandTable() == nullptr) {
        state.SkipWithError("the speakerphone was not listed and opened with its command table");
        return;
    }
    std::size_t decoded = 0;
    std::int64_t minutes = 0;
    devices::DeviceListener listener;
    listener.reply = [&](const devices::DecodedReply& reply) {
        if (const auto value = devices::valueAs<std::int64_t>(reply.value)) {
            minutes += *value;
            ++decoded;
        }
    };
    const devices::DeviceSubscription subscription = record->events().subscribe(std::move(listener));
    // The speakerphone's answer to its standby-time query: 60 minutes.
    const QByteArray report = QByteArray::fromHex("070207000001013c000000000000000000000000000000000000000000000000");
    const std::size_t batch = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        const std::size_t target = decoded + batch;
        std::thread reader([&] {
            for (std::size_t index = 0; index < batch; ++index) {
                device->injectInputReport(report);
            }
        });
        reader.join();
        while (decoded < target) {
            QCoreApplication::processEvents();
        }
    }
    benchmark::DoNotOptimize(minutes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(DecodedReplyRoad)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void DeviceArrival(benchmark::State& state)
{
    World world;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<platform::SimHidDeviceRef> devices;
        for (int index = 0; index < count; ++index) {
            devices.push_back(
                world.hid->plug(speakerphone(0x01000000 + static_cast<std::uint32_t>(index + 1) * 0x10000)));
        }
        while (world.manager->devices().size() < count) {
            QCoreApplication::processEvents();
        }
        state.PauseTiming();
        for (const auto& device : devices) {
            world.hid->unplug(device);
        }
        QCoreApplication::processEvents();
        world.clock->advanceMs(VXDeviceManager::kAnnouncementDelayMs); // drop the pending announcements
        state.ResumeTiming();
    }
    state.counters["time_per_device"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(DeviceArrival)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
