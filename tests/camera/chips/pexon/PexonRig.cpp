#include "PexonRig.h"

#include "camera/chips/pexon/CameraManager.h"
#include "camera/chips/pexon/PexonCam.h"

namespace pexontest {

void PexonRig::SetUp()
{
    clock = std::make_shared<platform::VirtualClock>();
    clock->setAutoAdvance(true);
    platform::Clock::setInstance(clock);
    bus = std::make_shared<platform::SimulatedUvcBus>();
    platform::UvcBus::setInstance(bus);
}

void PexonRig::TearDown()
{
    // An enumeration of an empty bus frees every camera the library still holds.
    platform::UvcBus::setInstance(std::make_shared<platform::SimulatedUvcBus>());
    unsigned count = 0;
    EXPECT_FALSE(PexonCam_EnumCameras(&count, nullptr, 0));
    platform::UvcBus::setInstance(nullptr);
    platform::Clock::setInstance(nullptr);
    cameras.clear();
}

sim::SimPexonCamera& PexonRig::plug(sim::SimPexonCamera::Options options)
{
    cameras.push_back(std::make_unique<sim::SimPexonCamera>(std::move(options)));
    cameras.back()->plugInto(*bus);
    return *cameras.back();
}

void PexonRig::unplug(const sim::SimPexonCamera& camera)
{
    bus->removeDevice(camera.info().locationId);
}

std::vector<scDevice_t> PexonRig::enumerate(unsigned capacity)
{
    std::vector<scDevice_t> records(capacity);
    unsigned count = 0;
    if (!PexonCam_EnumCameras(&count, records.data(), capacity)) return {};
    records.resize(count);
    return records;
}

pexon::Camera& PexonRig::onlyCamera()
{
    const std::vector<scDevice_t> records = enumerate();
    EXPECT_EQ(records.size(), 1u);
    pexon::Camera* camera = records.empty() ? nullptr : pexon::CameraManager::getInstance().getCamera(records[0]);
    if (camera == nullptr) throw std::runtime_error("no camera identified");
    return *camera;
}

std::vector<platform::SimulatedUvcCamera::RecordedRequest> requestsTo(const sim::SimPexonCamera& camera,
                                                                      std::uint8_t selector)
{
    std::vector<platform::SimulatedUvcCamera::RecordedRequest> found;
    for (const auto& request : camera.uvc()->requests()) {
        if ((request.index >> 8) == sim::SimPexonCamera::kUnit && (request.value >> 8) == selector)
            found.push_back(request);
    }
    return found;
}

} // namespace pexontest
