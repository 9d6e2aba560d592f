#include "SdkRig.h"
#include "chipsdk/sdk/ZozevaVEVApi.h"
#include "chipsdk/task/SettingsTaskFactory.h"
#include "support/sim/chip/HidLoopbackPeer.h"
#include "support/sim/chip/SimulatedFotaDevice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace chipsdk;
using namespace std::chrono_literals;
using chipsim::HidLoopbackPeer;
using chipsim::SimulatedFotaDevice;
using sdkrig::ApiRecords;
using sdkrig::SdkRig;

namespace {

using Bytes = std::vector<uint8_t>;
constexpr std::size_t kBlock = 4096;

// The update-result callback's records, as "code status text".
std::mutex gUpdateLock;
std::vector<std::string> gUpdates;

void onUpdateResult(unsigned status, unsigned code, const char* text)
{
    std::lock_guard<std::mutex> guard(gUpdateLock);
    gUpdates.push_back(std::to_string(code) + " " + std::to_string(status) + " " + text);
}

std::vector<std::string> updates()
{
    std::lock_guard<std::mutex> guard(gUpdateLock);
    return gUpdates;
}

std::function<bool()> updateSeen(const std::string& event)
{
    return [event] {
        const auto seen = updates();
        return std::find(seen.begin(), seen.end(), event) != seen.end();
    };
}

Bytes firmwareImage(std::size_t size)
{
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>((i * 7 + i / kBlock * 13 + 1) % 251);
    return image;
}

// A firmware file in this test program's own folder (test programs of both sanitizer trees may run at once).
std::string writeFirmwareFile(const Bytes& image)
{
    const auto folder = std::filesystem::temp_directory_path() / ("flat-fota-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "agent.bin";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return path.string();
}

// Drives the SDK's virtual clock while the device talks over the real HID host: once the host and the device have
// been quiet for a while (no frame or report moving, no timer tick running), time moves to the next deadline.
class TimeDriver {
public:
    TimeDriver(std::shared_ptr<VirtualSdkClock> clock, HidLoopbackPeer& peer) : mClock(std::move(clock)), mPeer(peer) {}

    bool runUntil(const std::function<bool()>& done, SdkClock::Duration limit)
    {
        const auto end = mClock->now() + limit;
        for (;;) {
            settle();
            if (done()) return true;
            const auto next = mClock->nextDeadline();
            if (!next || *next > end) return false;
            mClock->advance(*next - mClock->now());
        }
    }

private:
    // The host answers within a millisecond here; 100 ms without a change is quiet.
    void settle()
    {
        std::size_t lastFrames = 0;
        std::size_t lastReports = 0;
        int quietChecks = 0;
        while (quietChecks < 20) {
            std::this_thread::sleep_for(5ms);
            const std::size_t frames = mPeer.chip().receivedFrames().size();
            const std::size_t reports = mPeer.chip().outputReports().size();
            const bool idle = mPeer.chip().pendingInputReports() == 0 && !mClock->hasBusyTicks();
            quietChecks = idle && frames == lastFrames && reports == lastReports ? quietChecks + 1 : 0;
            lastFrames = frames;
            lastReports = reports;
        }
    }

    std::shared_ptr<VirtualSdkClock> mClock;
    HidLoopbackPeer& mPeer;
};

} // namespace

// A host drives a firmware update in the flat interface's calling order: initialise, register, clear, set the
// settings, start, and commit once the image is verified. The device behind the fake HID backend takes the image,
// reboots on the commit and comes back with the new version.
TEST(FlatFotaUpdate, AFirmwareUpdateThroughTheFlatFunctions)
{
    SdkRig rig;
    EngineTaskFactory::install(std::make_shared<SettingsTaskFactory>());
    {
        std::lock_guard<std::mutex> guard(gUpdateLock);
        gUpdates.clear();
    }
    const Bytes image = firmwareImage(3 * kBlock + 100);
    SimulatedFotaDevice::Settings settings;
    settings.image = image;
    settings.productCategory = "AB1585_ULL2_DONGLE"; // an actively paced chip
    auto device = std::make_shared<SimulatedFotaDevice>(settings);
    auto peer = std::make_shared<HidLoopbackPeer>(device);
    HidDeviceInfo info;
    info.vendorId = SdkRig::kVendor;
    info.productId = SdkRig::kProduct;
    info.usagePage = 0xFF00;
    info.serialNumber = L"FOTA-1";
    info.path = "/dev/hidraw-fota";
    rig.backend->plug(info, peer);
    TimeDriver driver(rig.clock, *peer);

    InitParam param{};
    param.vid = SdkRig::kVendor;
    param.pid = SdkRig::kProduct;
    param.device_type = 0;
    param.target_device = 0;
    param.api_result_cb = &ApiRecords::callback;
    const int handle = InitializeZozevaVEVEx(param);
    ASSERT_EQ(handle, 0);
    HostTimings fast;
    fast.rxCycle = 200us;
    fast.reportPause = 0us;
    fast.closedRetry = 1ms;
    rig.sdk->GetLocalDeviceByHandle(0)->getHost()->setTimings(fast);
    rig.sdk->GetLocalDeviceByHandle(0)->getHost()->scheduler().setNextItemPause(0us);
    ASSERT_EQ(rig.records.waitForFinals(1).at(0).code, 9001u);
    EXPECT_EQ(GetProductCategoryEx(0), 9);

    RegisterUpdateResultCallbackEx(0, &onUpdateResult);
    ClearResourceEx(0);
    SetBatteryLevelEx(0, 20);
    SetDfuAgentFilepathEx(0, writeFirmwareFile(image).c_str());
    // The calls that start a run may pause on the SDK clock: they go on a caller thread of their own, and time
    // moves until they have returned too.
    std::atomic<bool> started{false};
    std::thread starting([&] {
        StartDataTransferEx(0);
        started = true;
    });
    const bool verified =
        driver.runUntil([&] { return started.load() && updateSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")(); }, 600s);
    starting.join();
    ASSERT_TRUE(verified);
    EXPECT_EQ(updates().front(), "10010 9 Run FOTA mode= Active");
    EXPECT_TRUE(std::equal(image.begin(), image.end(), device->flash().begin()));
    EXPECT_EQ(device->state(), SimulatedFotaDevice::kStateVerified);

    std::atomic<bool> committed{false};
    std::thread committing([&] {
        ApplyNewFirmwareEx(0, 20);
        committed = true;
    });
    const bool updated = driver.runUntil([&] { return committed.load() && updateSeen("10003 0 2.0.0")(); }, 600s);
    committing.join();
    ASSERT_TRUE(updated);
    EXPECT_TRUE(updateSeen("10012 1 Commit ok")());
    EXPECT_EQ(device->commits(), 1);
    EXPECT_EQ(device->version(), "2.0.0");
    EXPECT_EQ(rig.backend->openedPaths().front(), "/dev/hidraw-fota");

    CloseZozevaVEVEx();
    std::filesystem::remove_all(std::filesystem::path(writeFirmwareFile({})).parent_path());
}
