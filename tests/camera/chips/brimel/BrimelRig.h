#pragma once

#include "camera/chips/brimel/BrimelCamera.h"
#include "platform/core/Clock.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/sim/brimel/SimBrimelCamera.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace brimeltest {

// Simulated Brimel cameras on a simulated UVC bus, the virtual clock running on its own, the
// library's log collected, and every handle a test opened released after it.
class BrimelRig : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    sim::SimBrimelCamera& plug(sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip107());
    // Opens the camera through the library by its ids; fails the test when that does not work.
    brimel::BrimelCameraHandle open(const sim::SimBrimelCamera& camera);
    // The library's log lines that contain `text`.
    int logged(const std::string& text) const;
    std::vector<std::string> logLines() const;

    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<platform::SimulatedUvcBus> bus;
    std::vector<std::unique_ptr<sim::SimBrimelCamera>> cameras;
    std::vector<brimel::BrimelCameraHandle> handles;

private:
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
};

// Requests of one kind (bRequest) among those recorded.
std::vector<platform::SimulatedUvcCamera::RecordedRequest> ofKind(
    const std::vector<platform::SimulatedUvcCamera::RecordedRequest>& requests, std::uint8_t request);

} // namespace brimeltest
