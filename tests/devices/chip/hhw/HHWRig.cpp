/*
 * Builds and takes down the simulated surroundings in which the tests run the camera manager.
 * SetUp installs a virtual clock, an empty bus and a log sink for the whole process, then creates
 * the manager. A test plugs a camera, opens it to get a handle, and reads back what was logged or
 * sent. The collected log survives freshBus, so line counts add up over a whole test.
 */
#include "HHWRig.h"

#include "devices/chip/hhw/HHWCameraXU.h"

#include <QFile>

#include <algorithm>

namespace hhwtest {

void HHWRig::SetUp()
{
    clock = std::make_shared<platform::VirtualClock>();
    clock->setAutoAdvance(true);
    platform::Clock::setInstance(clock);
    bus = std::make_shared<platform::SimulatedUvcBus>();
    platform::UvcBus::setInstance(bus);
    hhw::setHHWLogSink([this](hhw::HHWLogChannel channel, const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.emplace_back(channel, line);
    });
    manager = std::make_unique<hhw::HHWCameraXUManager>();
}

void HHWRig::TearDown()
{
    // The manager goes first, while the bus, clock and log sink are still in place. The sink
    // captures this fixture, so it has to be removed before the fixture is destroyed.
    manager.reset();
    hhw::g_device = nullptr;
    hhw::setHHWLogSink({});
    platform::UvcBus::setInstance(nullptr);
    platform::Clock::setInstance(nullptr);
    cameras.clear();
}

void HHWRig::freshBus()
{
    manager->closeAllDevices();
    cameras.clear();
    bus = std::make_shared<platform::SimulatedUvcBus>();
    platform::UvcBus::setInstance(bus);
}

sim::SimHHWCamera& HHWRig::plug(const QString& serialNumber, std::uint32_t locationId)
{
    // Zero derives the location from the number of cameras plugged: the first gets 0x01100000, the
    // second 0x01110000.
    if (locationId == 0) locationId = 0x01100000 + 0x10000 * static_cast<std::uint32_t>(cameras.size());
    cameras.push_back(std::make_unique<sim::SimHHWCamera>(sim::SimHHWCamera::deviceInfo(locationId, serialNumber)));
    cameras.back()->plugInto(bus);
    return *cameras.back();
}

hhw::HHWDeviceHandlePtr HHWRig::open(const sim::SimHHWCamera& camera)
{
    const auto handles =
        manager->openDevicesWithVID(camera.info().vendorId, camera.info().productId, camera.info().serialNumber);
    // The manager can return several handles for one serial number, so the location picks out this
    // camera's.
    auto it = std::find_if(handles.begin(), handles.end(), [&](const hhw::HHWDeviceHandlePtr& handle) {
        return handle->locationId() == camera.info().locationId;
    });
    EXPECT_NE(it, handles.end());
    return it == handles.end() ? nullptr : *it;
}

QString HHWRig::firmwareFile(const QByteArray& bytes)
{
    static int count = 0;
    const QString path = folder.filePath(QStringLiteral("firmware-%1.bin").arg(++count));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

int HHWRig::logged(const std::string& text) const
{
    std::lock_guard lock(logMutex_);
    return static_cast<int>(std::count_if(
        log_.begin(), log_.end(), [&](const auto& entry) { return entry.second.find(text) != std::string::npos; }));
}

std::vector<std::string> HHWRig::linesOf(hhw::HHWLogChannel channel) const
{
    std::lock_guard lock(logMutex_);
    std::vector<std::string> lines;
    for (const auto& [kind, line] : log_) {
        if (kind == channel) lines.push_back(line);
    }
    return lines;
}

std::vector<QByteArray> setsTo(const sim::SimHHWCamera& camera, std::uint8_t selector)
{
    std::vector<QByteArray> sets;
    for (const auto& request : camera.uvc()->requests()) {
        // The high byte of value is the selector and that of index the unit: value 0x0200 with
        // index 0x0300 is selector 2 of unit 3.
        if (request.request == 0x01 && (request.value >> 8) == selector && (request.index >> 8) == 3) {
            sets.push_back(request.data);
        }
    }
    return sets;
}

} // namespace hhwtest
