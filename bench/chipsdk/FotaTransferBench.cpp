// The host side of a firmware update: a 1 MB image written to the simulated device through the SDK (tasks,
// engine, transmit scheduler, packets) over the loopback host, with the link's own pacing at zero, per
// page-program command. Beside it, the simulated device alone handling the same page-program frames, so that the
// SDK's share can be told from the simulator's.
//
// The counter `sdk_share_of_pacing` compares the SDK's time per page-program command (transfer minus device) with
// the pacing the HID link requires for that command: its frame is cut into output reports of 59 frame bytes, each
// followed by the host's pause after an output report (HostTimings). The goal is a share under 0.05.
#include "chipsdk/base/VirtualSdkClock.h"
#include "chipsdk/control/fota/MarloFotaControl.h"
#include "chipsdk/link/GeneralHost.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "chipsdk/task/fota/PartitionImage.h"
#include "chipsdk/task/fota/ProgramDiffFotaStorageTask.h"
#include "support/sim/chip/JobThread.h"
#include "support/sim/chip/LoopbackHost.h"
#include "support/sim/chip/SimulatedFotaDevice.h"
#include "support/sim/chip/VirtualTimeDriver.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

using namespace chipsdk;
using namespace std::chrono_literals;

namespace {

constexpr short kHandle = 0x0700;
constexpr std::size_t kImageSize = 1 << 20;
// Output reports carry up to 59 frame bytes after their report id, length and recipient bytes.
constexpr std::size_t kFrameBytesPerReport = 59;

std::vector<uint8_t> image()
{
    std::vector<uint8_t> bytes(kImageSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 7 + i / 4096) % 251);
    return bytes;
}

std::string imageFile(const std::vector<uint8_t>& bytes)
{
    const auto path = std::filesystem::temp_directory_path() / "kestrova-fota-bench.bin";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

std::shared_ptr<FotaData> freshState()
{
    FotaDataMap::getInstance()->GetFotaData(kHandle);
    auto data = std::make_shared<FotaData>();
    FotaDataMap::getInstance()->SetFotaData(kHandle, data);
    return data;
}

// The page-program frames of the whole image, as the programming stage builds them.
std::vector<std::vector<uint8_t>> programFrames(const std::vector<uint8_t>& bytes, const std::string& path)
{
    auto data = freshState();
    data->mAgentPartitionAddress = 0x00100000;
    data->mAgentBinPath = path;
    PartitionImage::read(path, data->mAgentPartitionAddress, 4096, data->mAgentPartitionList);
    ProgramDiffFotaStorageTask task(kHandle);
    task.genTaskCmdList();
    std::vector<std::vector<uint8_t>> frames;
    for (const auto& packet : task.getTaskCmdList()) frames.push_back(packet->getRaw());
    (void)bytes;
    return frames;
}

double gDeviceSecondsPerCommand = 0.0;

void BM_DeviceAlonePerPageProgram(benchmark::State& state)
{
    const auto bytes = image();
    const auto frames = programFrames(bytes, imageFile(bytes));
    std::size_t commands = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        chipsim::SimulatedFotaDevice::Settings settings;
        chipsim::SimulatedFotaDevice device(settings);
        for (const auto& frame : frames) benchmark::DoNotOptimize(device.handle(frame));
        commands += frames.size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gDeviceSecondsPerCommand = seconds / static_cast<double>(commands);
    state.SetItemsProcessed(static_cast<int64_t>(commands));
}
BENCHMARK(BM_DeviceAlonePerPageProgram)->Unit(benchmark::kMillisecond);

void BM_TransferPerPageProgram(benchmark::State& state)
{
    const auto bytes = image();
    const std::string path = imageFile(bytes);
    const std::size_t programCommands = programFrames(bytes, path).size();
    const std::size_t frameBytes = programFrames(bytes, path).front().size() - 1; // without the recipient byte
    const double reports = static_cast<double>((frameBytes + kFrameBytesPerReport - 1) / kFrameBytesPerReport);
    const double pacingSeconds = reports * std::chrono::duration<double>(HostTimings().reportPause).count();

    std::size_t commands = 0;
    double transferSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto clock = std::make_shared<VirtualSdkClock>();
        ScopedSdkClock installed(clock);
        freshState();
        chipsim::SimulatedFotaDevice::Settings settings;
        settings.image = bytes;
        auto device = std::make_shared<chipsim::SimulatedFotaDevice>(settings);
        auto host = std::make_shared<chipsim::LoopbackHost>(kHandle, device);
        auto control = std::make_unique<MarloFotaControl>(kHandle, host, nullptr);
        control->init();
        std::atomic<bool> ready{false};
        control->setResultObserver([&](const BaseMessage& message) {
            if (message.code == BaseFotaControl::kCodeReadyToCommit) ready = true;
        });
        chipsim::VirtualTimeDriver driver(clock, {&host->receiver()});
        FotaSettings run;
        run.mAgentBinPath = path;
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();

        control->startDataTransfer(run);
        if (!driver.runUntil([&] { return ready.load(); }, 3600s)) state.SkipWithError("the transfer did not finish");

        state.PauseTiming();
        transferSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        commands += programCommands;
        driver.drain();
        control.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(commands));
    const double perCommand = transferSeconds / static_cast<double>(commands);
    state.counters["host_us_per_page_program"] = perCommand * 1e6;
    state.counters["sdk_share_of_pacing"] = (perCommand - gDeviceSecondsPerCommand) / pacingSeconds;
}
BENCHMARK(BM_TransferPerPageProgram)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
