// Host time of the report-8 flasher per packet.
//
//   Report8Image/1048576: a 1 MB image through the whole flasher on the update engine (file check,
//   begin, the stream in 128-byte packets with a CRC each, end) with pacing at zero, against a
//   simulated HID device that takes every write at once. "ratio_of_1ms_report" is the host time
//   per packet as a share of the 1 ms a full-speed interrupt report takes on the bus (goal: at
//   most 0.01, that is 1 %).
#include "devices/core/VXHIDDevice.h"
#include "devices/update/DeviceWatch.h"
#include "devices/update/Report8Flasher.h"
#include "devices/update/UpdateEngine.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/hid/SimHidManager.h"
#include "platform/power/PowerInhibitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The keep-awake costs a bus call per run elsewhere; not what this measures.
class NoInhibitor final : public platform::PowerInhibitor {
public:
    std::optional<Handle> inhibit(const QString&, const QString&) override { return 1; }
    bool release(Handle) override { return true; }
};

// Nobody arrives or leaves during the bench.
class QuietWatch final : public firmware::DeviceWatch {
public:
    Token watch(Handlers) override { return 1; }
    void unwatch(Token) override {}
};

void Report8Image(benchmark::State& state)
{
    const auto imageBytes = static_cast<int>(state.range(0));
    auto clock = std::make_shared<platform::VirtualClock>();
    clock->setAutoAdvance(true);
    platform::Clock::setInstance(clock);
    platform::PowerInhibitor::setInstance(std::make_shared<NoInhibitor>());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("image.bin"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the image");
            return;
        }
        QByteArray image(imageBytes, '\0');
        for (int i = 0; i < imageBytes; ++i) image[i] = static_cast<char>(i * 7);
        file.write(image);
    }

    auto hid = platform::SimHidManager::create();
    platform::HidDeviceInfo info;
    info.path = QStringLiteral("bench-camera");
    info.vendorId = 0x328F;
    info.productId = 0x002D;
    info.maxInputReportSize = 32;
    info.locationId = 0x01100000;
    hid->open({{info.vendorId, info.productId}}, {});
    const auto simulated = hid->plug(info);

    firmware::Report8Family family;
    family.name = QStringLiteral("bench");
    family.begin = [](VXHIDDevice&) { return 0; };
    family.end = [](VXHIDDevice&, const QString&) { return 0; };
    family.stream = {.packetSize = 128,
                     .packetType = 0,
                     .pieceBytes = 117,
                     .crcOffset = 126,
                     .crcKind = report::Crc16Kind::Usb,
                     .featureReport = false,
                     .pauseUs = 0,
                     .prefix = report::PiecePrefix::None};
    firmware::UpdateEngine engine(firmware::FlashAccess::of(platform::AppContext::current()),
                                  std::make_shared<QuietWatch>(), firmware::UpdateEngine::createWorker(), clock);
    const std::int64_t packets = (imageBytes + 116) / 117;

    std::int64_t elapsedNs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto record = VXHIDDevice::initWithDeviceRef(simulated, 32);
        bool ended = false;
        bool succeeded = false;
        firmware::UpdateRun run =
            engine.start(firmware::report8Flasher(family, path), record,
                         {.phase = {}, .progress = {}, .finished = [&](const firmware::UpdateResult& result) {
                              ended = true;
                              succeeded = result.succeeded();
                          }});
        while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        elapsedNs += timer.nsecsElapsed();
        if (!succeeded) state.SkipWithError("the run failed");
        state.PauseTiming();
        simulated->clearWrites();
        state.ResumeTiming();
    }
    state.counters["packets"] = static_cast<double>(packets);
    const double nsPerPacket =
        static_cast<double>(elapsedNs) / static_cast<double>(state.iterations()) / static_cast<double>(packets);
    state.counters["ns_per_packet"] = nsPerPacket;
    state.counters["ratio_of_1ms_report"] = nsPerPacket / 1e6;
    platform::PowerInhibitor::setInstance(nullptr);
    platform::Clock::setInstance(nullptr);
}
BENCHMARK(Report8Image)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
