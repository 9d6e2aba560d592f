// Throughput of the host's transmit path (host -> transport -> fake HID backend) with the pause between reports
// switched off, and the processor time the receive loop uses while the device has nothing to say.
#include "chipsdk/link/FakeHidBackend.h"
#include "chipsdk/link/GeneralHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

using namespace chipsdk;

namespace {

// Takes every output report and answers every get-report request with an empty report.
class SinkPeer : public FakeHidPeer {
public:
    // Returning the full length tells the backend that the whole report was taken. The count goes
    // up under the lock, and the wake-up follows once the lock is released, so a woken waiter can
    // take it at once.
    int onOutputReport(const uint8_t*, std::size_t length) override
    {
        {
            std::lock_guard<std::mutex> guard(mLock);
            ++mReports;
        }
        mChanged.notify_all();
        return static_cast<int>(length);
    }
    int onGetInputReport(uint8_t* buffer, std::size_t length) override
    {
        const uint8_t empty[3] = {0x09, 0x00, 0x00};
        std::memcpy(buffer, empty, std::min<std::size_t>(3, length));
        return 3;
    }
    // The argument is a running total since the peer was made, not a number of further reports. A
    // total already reached returns at once; otherwise the call blocks with no time limit.
    void waitFor(long reports)
    {
        std::unique_lock<std::mutex> lock(mLock);
        mChanged.wait(lock, [&] { return mReports >= reports; });
    }
    long reports()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mReports;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    long mReports = 0;
};

// The destructor closes the bus while backend and peer still exist; the host, declared last, is
// then destroyed before them.
struct Link {
    std::shared_ptr<FakeHidBackend> backend = std::make_shared<FakeHidBackend>();
    std::shared_ptr<SinkPeer> peer = std::make_shared<SinkPeer>();
    std::unique_ptr<GeneralHost> host;

    explicit Link(const HostTimings& timings)
    {
        HidDeviceInfo info;
        info.vendorId = 0x0E8D;
        info.productId = 0x0608;
        info.usagePage = 0xFF00;
        info.path = "/dev/hidraw-bench";
        backend->plug(info, peer);
        host = std::make_unique<GeneralHost>(
            0, std::make_shared<LinkParam>(LinkTypeEnum::HID, 59, info.vendorId, info.productId, ""), backend);
        // Timings are set before the bus opens and the host starts, so the first report already
        // goes out with them.
        host->setTimings(timings);
        host->openBus();
        host->start();
    }
    ~Link() { host->closeBus(); }
};

void BM_TransmitReports(benchmark::State& state)
{
    HostTimings timings;
    timings.reportPause = std::chrono::microseconds(0);
    Link link(timings);
    const long reportsPerFrame = state.range(0);
    // The leading byte is not part of the report payload: for 4 reports the frame has 1 + 4 * 59 =
    // 237 bytes, and the 236 after the first fill the reports exactly.
    std::vector<uint8_t> frame(1 + static_cast<std::size_t>(59 * reportsPerFrame), 0x5A);
    frame[0] = 0x00;
    long expected = 0;
    for (auto _ : state) {
        link.host->send(frame);
        expected += reportsPerFrame;
        // Waiting here keeps one frame in flight, so an iteration lasts until the peer has counted
        // the frame's last report.
        link.peer->waitFor(expected);
    }
    state.SetItemsProcessed(expected);
    // An inverted rate is elapsed seconds divided by reports: 1000 reports in 0.002 s give
    // 0.000002, printed with an SI prefix as 2u.
    state.counters["us_per_report"] =
        benchmark::Counter(static_cast<double>(expected), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_TransmitReports)->Arg(1)->Arg(4)->Arg(34)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Sums the processor time of all threads in the process, so work done off the calling thread
// counts even while that thread sleeps.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_IdleReceiveLoop(benchmark::State& state)
{
    Link link(HostTimings::deviceDefaults());
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double cpu = processCpuSeconds() - cpuBefore;
        // The real span is measured because a sleep may overrun; 5 ms of processor time over 500
        // ms gives 1 percent.
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
    }
}
BENCHMARK(BM_IdleReceiveLoop)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
