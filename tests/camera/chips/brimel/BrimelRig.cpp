/*
 * Sets up and takes down the simulated world around a test. SetUp replaces the process-wide clock,
 * bus and log sink, and TearDown must undo all of it, because the library's globals outlive the
 * fixture. Tests plug a camera first and then open it, which records the handle for release.
 */
#include "BrimelRig.h"

#include "camera/chips/brimel/BrimelLog.h"
#include "camera/chips/brimel/BrimelReserveFunction.h"

namespace brimeltest {

void BrimelRig::SetUp()
{
    clock = std::make_shared<platform::VirtualClock>();
    clock->setAutoAdvance(true);
    platform::Clock::setInstance(clock);
    bus = std::make_shared<platform::SimulatedUvcBus>();
    platform::UvcBus::setInstance(bus);
    brimel::setBrimelLogSink([this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    });
}

void BrimelRig::TearDown()
{
    // Handles go first, while the bus and the cameras behind them still exist. The result is
    // dropped because a test may have released a handle itself.
    for (const brimel::BrimelCameraHandle handle : handles) (void)brimel::BrimelCamera_UnInit(handle);
    brimel::FreeReserveFunctionArray(&brimel::g_FuncAry);
    brimel::XU_INIT(&brimel::core_def);
    // The sink captures this fixture, so it must be gone before the fixture is destroyed.
    brimel::setBrimelLogSink({});
    platform::UvcBus::setInstance(nullptr);
    platform::Clock::setInstance(nullptr);
    cameras.clear();
}

sim::SimBrimelCamera& BrimelRig::plug(sim::SimBrimelCamera::Options options)
{
    cameras.push_back(std::make_unique<sim::SimBrimelCamera>(std::move(options)));
    cameras.back()->plugInto(bus);
    // The reference survives later plugs: a growing vector moves the pointers, not the cameras.
    return *cameras.back();
}

brimel::BrimelCameraHandle BrimelRig::open(const sim::SimBrimelCamera& camera)
{
    brimel::BrimelCameraHandle handle = brimel::kNoHandle;
    // A failed open does not stop the test; the handle is still recorded and returned.
    EXPECT_EQ(brimel::BrimelCamera_Init(&handle, camera.info().vendorId, camera.info().productId), 0);
    handles.push_back(handle);
    return handle;
}

int BrimelRig::logged(const std::string& text) const
{
    std::lock_guard lock(logMutex_);
    // Counts matching lines, so a line that holds the text twice counts once.
    return static_cast<int>(std::count_if(
        log_.begin(), log_.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

std::vector<std::string> BrimelRig::logLines() const
{
    std::lock_guard lock(logMutex_);
    return log_;
}

std::vector<platform::SimulatedUvcCamera::RecordedRequest> ofKind(
    const std::vector<platform::SimulatedUvcCamera::RecordedRequest>& requests, std::uint8_t request)
{
    std::vector<platform::SimulatedUvcCamera::RecordedRequest> found;
    for (const auto& recorded : requests) {
        if (recorded.request == request) found.push_back(recorded);
    }
    return found;
}

} // namespace brimeltest
