// Resident memory of the application across a hot-plug storm, as a user meets it: the real
// application (its start-up, main window, devices tab, device manager and pages) over the
// showcase's simulated world on the wall clock, with its loopback firmware services as the
// deployment's, so every page opened also checks for a newer firmware.
//
//   HotplugStorm: ten devices of different kinds (a webcam, a Brimel camera, a conference camera,
//   the streaming camera, two speakerphones, a Tonewell speakerphone, a headset, an adapter, the
//   control button) are plugged and unplugged one at a time in a seeded random order, at pauses
//   from a few tens of milliseconds to two seconds, while a click on a random item of the device
//   strip switches the page shown (a hover over the item opens its popover first). Before the
//   storm each device is plugged once alone, so that the world serves its manifest where its page
//   looks. Every checkpoint unplugs every device, waits until the strip is empty and the delayed
//   work of the last arrivals has run, forgets what the simulators recorded, and reads the
//   resident size from /proc/self/statm; then the storm goes on.
//
//   The first checkpoint after the warm-up (a third of the run, at most five minutes) is the
//   baseline. Counters: "cycles" (plug and unplug of one device, after the warm-up);
//   "rss_warm_mb" and "rss_end_mb" (the resident size at the baseline and at the last
//   checkpoint); "growth_mb" (their difference); "mb_per_100_cycles" (the slope of the
//   least-squares line through every checkpoint's resident size, per hundred cycles);
//   "anon_growth_mb" (the same difference without the file-backed pages); "heap_growth_mb" (of
//   what the allocator has handed out); "rss_storm_peak_mb" (the largest resident size between
//   two steps of the storm after the warm-up, with devices and pages present); and "flat" (1 when
//   no checkpoint holds more than kFlatWithinMb above the baseline, resident or anonymous; the
//   label says "flat" or "grows").
//
// The storm lasts a minute of wall time; KESTROVA_HOTPLUG_MINUTES=30 gives the long measure (any
// number of minutes, fractions too). The figure belongs to the optimised build: a sanitizer build
// keeps freed memory in its quarantine (256 MB by default) and grows by that much in any long run.
//
// Thirty minutes on the optimised build (1528 cycles after a five-minute warm-up): 110.9 MB resident
// at the baseline, 108.7 MB at the end, -0.14 MB per 100 cycles, the anonymous part +0.09 MB, the
// allocator's heap +0.66 MB, the storm's peak 110.9 MB: flat.
#include "ShowcaseWorld.h"

#include "app/ApplicationShell.h"
#include "pages/VXDeviceDetailController.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/VXDeviceListController.h"
#include "pages/VXDeviceViewItem.h"
#include "pages/common/VXFirmwareCheck.h"
#include "platform/backends/LinkedBackends.h"
#include "shell/app/AppDelegate.h"
#include "shell/home/VXHomeController.h"
#include "widgets/label/VXPopoverLabel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace {

using showcase::ShowcaseWorld;
using showcase::SimulatedProduct;

// One of each kind the showcase simulates: 4 webcam (report 8), 31 Brimel camera, 28 conference
// camera with its serial port, 34 streaming camera, 62 full speakerphone, 66 compact speakerphone,
// 74 Tonewell speakerphone, 87 headset, 93 adapter, 98 control button.
constexpr std::uint64_t kStormProducts[] = {4, 31, 28, 34, 62, 66, 74, 87, 93, 98};

constexpr double kDefaultMinutes = 1;
constexpr double kLongestWarmUpMinutes = 5;
// Checkpoints: about twenty over the run, never closer than 15 s.
constexpr int kCheckpointsPerRun = 20;
constexpr std::int64_t kShortestCheckpointGapMs = 15000;
// After the strip is empty: the 1.0 s arrival announcement of a device that left at once, the
// 0.54 s selection, the deferred deletions of the dropped page.
constexpr std::int64_t kQuietAfterUnplugMs = 3000;
constexpr double kFlatWithinMb = 5;
// The storm's pauses: mostly short (a page replaced while it still reads its burst), sometimes
// long enough for the page to open, read and check its firmware.
constexpr int kShortPauseMinMs = 20;
constexpr int kShortPauseMaxMs = 300;
constexpr int kLongPauseMinMs = 800;
constexpr int kLongPauseMaxMs = 2000;
constexpr double kShareOfLongPauses = 0.25;
constexpr double kShareOfClicks = 0.5;
constexpr std::uint32_t kSeed = 20240611;

double runMinutes()
{
    bool ok = false;
    const double minutes = qEnvironmentVariable("KESTROVA_HOTPLUG_MINUTES").toDouble(&ok);
    return ok && minutes > 0 ? minutes : kDefaultMinutes;
}

// What the process holds at one moment, in MB.
struct Memory {
    // The resident size (the second field of /proc/self/statm).
    double residentMb = 0;
    // The resident size less its file-backed pages (the third field): the libraries' code and the
    // fonts come and go as the machine's other work presses on memory; what stays is the
    // program's own (its heap, stacks and images).
    double anonymousMb = 0;
    // The bytes the allocator has handed out and not taken back, wherever they lie.
    double heapMb = 0;
};

std::optional<Memory> memoryNow()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    bool residentRead = false;
    bool sharedRead = false;
    const qlonglong resident = fields.size() > 2 ? fields.at(1).toLongLong(&residentRead) : 0;
    const qlonglong shared = fields.size() > 2 ? fields.at(2).toLongLong(&sharedRead) : 0;
    if (!residentRead || !sharedRead) {
        return std::nullopt;
    }
    constexpr double kMb = 1024.0 * 1024.0;
    const auto pageBytes = static_cast<double>(sysconf(_SC_PAGESIZE));
    const struct mallinfo2 allocator = mallinfo2();
    return Memory{static_cast<double>(resident) * pageBytes / kMb,
                  static_cast<double>(resident - shared) * pageBytes / kMb,
                  static_cast<double>(allocator.uordblks + allocator.hblkhd) / kMb};
}

// Runs the event loop (a loop of its own, so deferred deletions run as in the application's) for `ms`.
void runFor(std::int64_t ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `condition` holds; false after `limitMs`.
bool runUntil(const std::function<bool()>& condition, std::int64_t limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs) {
            return false;
        }
        runFor(20);
    }
    return true;
}

struct Checkpoint {
    std::int64_t cycles = 0;
    Memory memory;
};

// The slope of the least-squares line through the checkpoints' resident sizes, in MB per cycle.
double slopePerCycle(const std::vector<Checkpoint>& points)
{
    if (points.size() < 2) {
        return 0;
    }
    double meanCycles = 0;
    double meanMb = 0;
    for (const Checkpoint& point : points) {
        meanCycles += static_cast<double>(point.cycles);
        meanMb += point.memory.residentMb;
    }
    meanCycles /= static_cast<double>(points.size());
    meanMb /= static_cast<double>(points.size());
    double covariance = 0;
    double variance = 0;
    for (const Checkpoint& point : points) {
        const double offset = static_cast<double>(point.cycles) - meanCycles;
        covariance += offset * (point.memory.residentMb - meanMb);
        variance += offset * offset;
    }
    return variance > 0 ? covariance / variance : 0;
}

// The storm over the world's devices and the application's device strip.
class Storm {
public:
    Storm(ShowcaseWorld& world, VXDeviceListController& strip, VXDeviceDetailController& host)
        : world_(world), strip_(strip), host_(host)
    {
        for (const auto& simulated : world.simulated()) {
            products_.push_back(simulated.get());
        }
    }

    std::int64_t cycles() const { return cycles_; }

    // Each device plugged once, alone, until its page opens: the world then serves its firmware
    // manifest where the page looks for it (the first look of each finds nothing).
    bool serveEveryManifest()
    {
        for (SimulatedProduct* product : products_) {
            world_.plug(*product);
            VXDeviceDetailView* page = nullptr;
            const bool shown = runUntil(
                [&] {
                    const VXUSBDevicePtr record = world_.recordFor(*product);
                    page = host_.detailView();
                    return record && page != nullptr && page->device() == record;
                },
                60000);
            if (!shown) {
                return false;
            }
            runFor(500);
            QList<VXFirmwareCheck*> checks = page->findChildren<VXFirmwareCheck*>();
            if (checks.isEmpty()) {
                // A page may keep its controls in a side panel of the window.
                checks = page->window()->findChildren<VXFirmwareCheck*>();
            }
            for (const VXFirmwareCheck* check : checks) {
                const QUrl address(check->manifestAddress());
                if (address.isValid() && address.port() == world_.server().port()) {
                    world_.serveManifestAt(*product, address.path());
                }
            }
            world_.unplug(*product);
            if (!runUntil([this] { return strip_.numberOfItems() == 0; }, 60000)) {
                return false;
            }
        }
        return true;
    }

    // One step: a device plugged or unplugged, maybe a click on an item; then a pause.
    void step()
    {
        SimulatedProduct& product = *products_[pick(products_.size())];
        if (product.device->isPlugged()) {
            world_.unplug(product);
            ++cycles_;
        } else {
            world_.plug(product);
        }
        if (chance(kShareOfClicks) && strip_.numberOfItems() > 0) {
            click(static_cast<int>(pick(static_cast<std::size_t>(strip_.numberOfItems()))));
        }
        runFor(chance(kShareOfLongPauses) ? between(kLongPauseMinMs, kLongPauseMaxMs)
                                          : between(kShortPauseMinMs, kShortPauseMaxMs));
    }

    // Every device away, the strip empty, the page dropped and the delayed work run.
    bool quiet()
    {
        for (SimulatedProduct* product : products_) {
            if (product->device->isPlugged()) {
                world_.unplug(*product);
                ++cycles_;
            }
        }
        const bool empty =
            runUntil([this] { return strip_.numberOfItems() == 0 && host_.detailView() == nullptr; }, 60000);
        runFor(kQuietAfterUnplugMs);
        forgetTheWorldsRecords();
        return empty;
    }

private:
    // The simulators and the loopback server keep every write and request for tests to look at:
    // the storm's own memory, not the application's.
    void forgetTheWorldsRecords()
    {
        world_.server().clearRequests();
        world_.environment().hid->clearWrites();
        for (SimulatedProduct* product : products_) {
            product->device->clearWrites();
            if (product->camera && product->camera->videoControls()) {
                product->camera->videoControls()->clearRequests();
            }
        }
    }

    // A user's hover over the item (its popover opens), then the click.
    void click(int index)
    {
        VXDeviceViewItem* item = strip_.itemAt(index);
        if (item == nullptr) {
            return;
        }
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(item->popView(), &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(item->popView(), &leave);
        strip_.didSelectItem(index);
    }

    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }
    bool chance(double share) { return std::bernoulli_distribution(share)(random_); }
    std::int64_t between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    ShowcaseWorld& world_;
    VXDeviceListController& strip_;
    VXDeviceDetailController& host_;
    std::vector<SimulatedProduct*> products_;
    std::mt19937 random_{kSeed};
    std::int64_t cycles_ = 0;
};

void HotplugStorm(benchmark::State& state)
{
    const auto runMs = static_cast<std::int64_t>(runMinutes() * 60000);
    const std::int64_t warmUpMs = std::min<std::int64_t>(runMs / 3, kLongestWarmUpMinutes * 60000);
    const std::int64_t checkpointGapMs = std::max<std::int64_t>(runMs / kCheckpointsPerRun, kShortestCheckpointGapMs);
    for (auto _ : state) {
        ShowcaseWorld world(sim::SimEnvironment::Time::WallClock);
        for (const std::uint64_t type : kStormProducts) {
            const showcase::Product* product = showcase::productOfType(type);
            if (product == nullptr || world.add(*product) == nullptr) {
                state.SkipWithError("a product of the storm has no simulator");
                return;
            }
        }
        if (!world.startFirmwareServer()) {
            state.SkipWithError("the loopback firmware server did not start");
            return;
        }
        world.becomeTheDeployment();
        app::ApplicationShell shell(world.environment().context(),
                                    {QStringLiteral(KESTROVA_VERSION), QStringLiteral("1"), nullptr, false});
        shell.start();
        VXDeviceListController* strip = nullptr;
        VXDeviceDetailController* host = nullptr;
        const bool started = runUntil(
            [&] {
                VXHomeController* home = shell.delegate().mainController();
                strip = home != nullptr ? home->findChild<VXDeviceListController*>() : nullptr;
                host = home != nullptr ? home->findChild<VXDeviceDetailController*>() : nullptr;
                return strip != nullptr && host != nullptr;
            },
            120000);
        if (!started) {
            state.SkipWithError("the devices tab did not start");
            return;
        }
        runFor(1500); // the start-up's delayed work

        Storm storm(world, *strip, *host);
        if (!storm.serveEveryManifest()) {
            state.SkipWithError("a device's page did not open");
            return;
        }
        std::vector<Checkpoint> measured;
        std::int64_t cyclesAtWarmUp = -1;
        QElapsedTimer clock;
        clock.start();
        std::int64_t nextCheckpointMs = warmUpMs;
        double stormPeakMb = 0;
        while (true) {
            storm.step();
            if (cyclesAtWarmUp >= 0) {
                stormPeakMb = std::max(stormPeakMb, memoryNow().value_or(Memory{}).residentMb);
            }
            if (clock.elapsed() < nextCheckpointMs) {
                continue;
            }
            if (!storm.quiet()) {
                state.SkipWithError("the strip kept a device after every device left");
                return;
            }
            const std::optional<Memory> memory = memoryNow();
            if (!memory) {
                state.SkipWithError("/proc/self/statm could not be read");
                return;
            }
            if (cyclesAtWarmUp < 0) {
                cyclesAtWarmUp = storm.cycles();
            }
            measured.push_back({storm.cycles() - cyclesAtWarmUp, *memory});
            if (clock.elapsed() >= runMs) {
                break;
            }
            nextCheckpointMs = std::min(static_cast<std::int64_t>(clock.elapsed()) + checkpointGapMs, runMs);
        }

        const Memory& warm = measured.front().memory;
        const Memory& end = measured.back().memory;
        // Flat: no checkpoint after the warm-up holds more than a few MB above the baseline.
        const bool flat = std::all_of(measured.begin(), measured.end(), [&warm](const Checkpoint& point) {
            return point.memory.residentMb - warm.residentMb <= kFlatWithinMb &&
                   point.memory.anonymousMb - warm.anonymousMb <= kFlatWithinMb;
        });
        state.counters["cycles"] = static_cast<double>(measured.back().cycles);
        state.counters["rss_warm_mb"] = warm.residentMb;
        state.counters["rss_end_mb"] = end.residentMb;
        state.counters["growth_mb"] = end.residentMb - warm.residentMb;
        state.counters["mb_per_100_cycles"] = slopePerCycle(measured) * 100;
        state.counters["anon_growth_mb"] = end.anonymousMb - warm.anonymousMb;
        state.counters["heap_growth_mb"] = end.heapMb - warm.heapMb;
        state.counters["rss_storm_peak_mb"] = stormPeakMb;
        state.counters["flat"] = flat ? 1 : 0;
        state.SetLabel(flat ? "flat" : "grows");
    }
}
BENCHMARK(HotplugStorm)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The offscreen screen cannot raise a window (the popovers ask) nor take size hints: it says so
// on every call, which is the bench's screen speaking, not the application.
QtMessageHandler qtMessages = nullptr;
void dropOffscreenScreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support"))) {
        return;
    }
    if (qtMessages != nullptr) {
        qtMessages(type, context, message);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qtMessages = qInstallMessageHandler(dropOffscreenScreenNotes);
    QApplication application(argc, argv);
    app::ApplicationShell::nameApplication(QStringLiteral(KESTROVA_VERSION));
    // The real system backends are linked in, as in the showcase: no backend module is loaded.
    platform::useLinkedBackends();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
