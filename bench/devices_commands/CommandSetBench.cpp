// Host-side cost of the speakerphone's 4-KB image block: 86 pieces built and written to the
// simulated HID backend, with the notification that follows the block. The design's pauses are
// not part of it (the block has none of its own). "time_per_piece" is the cost of one piece;
// a full-speed HID endpoint takes about 1 ms per report, so anything in the low microseconds is
// negligible next to the USB time.
//
// Also: building one report-7 command and writing it (the cost every page command pays).
#include "devices/speakerphone/VXSPKDevice.h"
#include "platform/hid/SimHidManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Speakerphone {
    Speakerphone()
    {
        platform::HidDeviceInfo info;
        info.path = QStringLiteral("bench-speakerphone");
        info.vendorId = 0x328F;
        info.productId = 0x0062;
        info.maxInputReportSize = 32;
        device = hid->plug(info);
        record = std::make_shared<VXSPKDevice>();
        record->setDeviceType(62);
        record->setupDeviceRef(device, 32);
        record->setApCRCSize(1);
        path = dir.filePath(QStringLiteral("image.bin"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(4096, '\x5A'));
    }

    std::shared_ptr<platform::SimHidManager> hid = platform::SimHidManager::create();
    platform::SimHidDeviceRef device;
    std::shared_ptr<VXSPKDevice> record;
    QTemporaryDir dir;
    QString path;
};

void ImageBlock4K(benchmark::State& state)
{
    Speakerphone speakerphone;
    std::int64_t pieces = 0;
    for (auto _ : state) {
        const int next = speakerphone.record->writeToSend4KFirmware(speakerphone.path, 0, 0, 0);
        if (next != 86) state.SkipWithError("the block did not go out whole");
        pieces += next;
        state.PauseTiming();
        speakerphone.device->clearWrites(); // the simulated device keeps every write otherwise
        state.ResumeTiming();
    }
    state.SetItemsProcessed(pieces);
    // Seconds per piece (printed with its SI prefix, e.g. 2u = 2 microseconds).
    state.counters["time_per_piece"] =
        benchmark::Counter(static_cast<double>(pieces), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ImageBlock4K)->Unit(benchmark::kMicrosecond);

void SettingCommand(benchmark::State& state)
{
    Speakerphone speakerphone;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(speakerphone.record->writeToSetGainLevel(i++ & 0x0F));
        if ((i & 0x3FF) == 0) {
            state.PauseTiming();
            speakerphone.device->clearWrites();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SettingCommand)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
