#pragma once

#include "camera/chips/pexon/Camera.h"
#include "platform/core/Clock.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/sim/pexon/SimPexonCamera.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pexontest {

// Simulated Pexon cameras on a simulated UVC bus, the virtual clock running on its own, and the
// library's camera list emptied after every test.
class PexonRig : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    sim::SimPexonCamera& plug(sim::SimPexonCamera::Options options = sim::SimPexonCamera::arch0Camera());
    void unplug(const sim::SimPexonCamera& camera);
    // Enumerates through the flat interface; the records found (none when it fails).
    std::vector<scDevice_t> enumerate(unsigned capacity = 8);
    // Enumerates and returns the library's object of the only camera found.
    pexon::Camera& onlyCamera();
    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<platform::SimulatedUvcBus> bus;
    std::vector<std::unique_ptr<sim::SimPexonCamera>> cameras;
};

// The requests a camera received on the chip's unit with the given selector, in order.
std::vector<platform::SimulatedUvcCamera::RecordedRequest> requestsTo(const sim::SimPexonCamera& camera,
                                                                      std::uint8_t selector);

} // namespace pexontest
