#pragma once

#include "devices/chip/hhw/HHWCameraXUManager.h"
#include "devices/chip/hhw/HHWLog.h"
#include "platform/core/Clock.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/sim/hhw/SimHHWCamera.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace hhwtest {

// Simulated W110 4K cameras on a simulated UVC bus, the virtual clock running on its own, the
// library's lines collected and a manager of the test's own.
class HHWRig : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Closes every handle and starts again with an empty bus.
    void freshBus();
    sim::SimHHWCamera& plug(const QString& serialNumber, std::uint32_t locationId = 0);
    // Opens the camera by its serial number; fails the test when it has no handle then.
    hhw::HHWDeviceHandlePtr open(const sim::SimHHWCamera& camera);
    QString firmwareFile(const QByteArray& bytes);

    int logged(const std::string& text) const;
    std::vector<std::string> linesOf(hhw::HHWLogChannel channel) const;

    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<platform::SimulatedUvcBus> bus;
    std::vector<std::unique_ptr<sim::SimHHWCamera>> cameras;
    std::unique_ptr<hhw::HHWCameraXUManager> manager;
    QTemporaryDir folder;

private:
    mutable std::mutex logMutex_;
    std::vector<std::pair<hhw::HHWLogChannel, std::string>> log_;
};

// SET_CUR requests to a selector of the module's unit, as recorded.
std::vector<QByteArray> setsTo(const sim::SimHHWCamera& camera, std::uint8_t selector);

} // namespace hhwtest
