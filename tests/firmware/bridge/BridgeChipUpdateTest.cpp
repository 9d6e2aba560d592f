// Whole chip updates through the bridge: the SDK's own flat functions and registry over the fake HID backend, a
// simulated update device behind it, every protocol wait at its real value on the virtual SDK clock.
#include "BridgeTestSupport.h"
#include "LoweredPacingSdk.h"

#include "chipsdk/base/VirtualSdkClock.h"
#include "chipsdk/engine/EngineTaskFactory.h"
#include "chipsdk/link/FakeHidBackend.h"
#include "chipsdk/link/GeneralHost.h"
#include "chipsdk/sdk/ZozevaVEV.h"
#include "chipsdk/task/SettingsTaskFactory.h"
#include "support/sim/chip/HidLinkWatch.h"
#include "support/sim/chip/HidLoopbackPeer.h"
#include "support/sim/chip/JobThread.h"
#include "support/sim/chip/SimulatedFotaDevice.h"
#include "support/sim/chip/VirtualTimeDriver.h"

#ifndef KESTROVA_BRIDGE_QT_CORE_ONLY
#include "support/LogOfRun.h"
#include "support/StderrCapture.h"
#include "support/sim/SimEnvironment.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using namespace bridgetest;
using chipsim::SimulatedFotaDevice;

namespace {

// The trees without the firmware library (the chip SDK's, the thread-checked) record with the tests' own Qt Core
// recorder.
#ifdef KESTROVA_BRIDGE_QT_CORE_ONLY
using Recorder = PostedRecorder;
#else
using Recorder = sim::NotificationRecorder;
#endif

using Bytes = std::vector<uint8_t>;
using Frame = SimulatedFotaDevice::Frame;

constexpr uint16_t kVendor = 0x0E8D;
constexpr uint16_t kProduct = 0x0608;
constexpr std::size_t kBlock = 4096;
constexpr uint16_t kPageProgram = 0x0402;

Bytes firmwareImage(std::size_t size)
{
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>((i * 7 + i / kBlock * 13 + 1) % 251);
    return image;
}

// Ten blocks and a bit: a few hundred page programs.
const Bytes kImage = firmwareImage(10 * kBlock + 300);

// A simulated update device plugged into the fake backend under the test ids and its own serial number.
struct Chip {
    std::shared_ptr<SimulatedFotaDevice> device;
    std::shared_ptr<chipsim::HidLoopbackPeer> link;
    std::string path;
};

// A device that expects kImage and answers the product-category query as the bridge's chip (actively paced).
SimulatedFotaDevice::Settings updateDevice()
{
    SimulatedFotaDevice::Settings settings;
    settings.image = kImage;
    settings.productCategory = "BX1565_ULL2_DONGLE";
    return settings;
}

// An SDK registry of its own in force over a fake HID backend, the virtual SDK clock, the bridge over the SDK's flat
// functions, and the upgrade view's thread, from which the upgrade is started.
class World {
public:
    World() : mPreviousFactory(chipsdk::EngineTaskFactory::install(std::make_shared<chipsdk::SettingsTaskFactory>())) {}
    ~World()
    {
        driver.drain();
        bridge.shutdown();
        sdk->closeSDK();
        chipsdk::EngineTaskFactory::install(std::move(mPreviousFactory));
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Chip plug(const std::string& serialNumber, const SimulatedFotaDevice::Settings& settings = updateDevice())
    {
        Chip chip;
        chip.device = std::make_shared<SimulatedFotaDevice>(settings);
        chip.link = std::make_shared<chipsim::HidLoopbackPeer>(chip.device);
        chip.path = "/dev/hidraw-" + serialNumber;
        chipsdk::HidDeviceInfo info;
        info.vendorId = kVendor;
        info.productId = kProduct;
        info.usagePage = 0xFF00;
        info.serialNumber = std::wstring(serialNumber.begin(), serialNumber.end());
        info.path = chip.path;
        backend->plug(info, chip.link);
        mWatches.push_back(std::make_unique<chipsim::HidLinkWatch>(chip.link, chip.device,
                                                                   [this, path = chip.path] { return hostOf(path); }));
        return chip;
    }

    // The upgrade view starts the update of the unit with this serial number.
    void startUpgrade(const std::string& serialNumber)
    {
        caller.post([this, serialNumber] {
            bridge.startUpgrade(kProduct, kVendor, file.path(), QString::fromStdString(serialNumber));
        });
    }

    // Moves time until the bridge has posted the run's end, then on for another minute (nothing may follow it).
    bool runToTheEnd()
    {
        const bool ended = driver.runUntil(
            [this] {
                for (const std::string& line : posted(recorder))
                    if (line.rfind("deviceUpdate", 0) == 0) return true;
                return false;
            },
            900s);
        driver.advance(60s);
        return ended;
    }

    // What the bridge posted, progress left out.
    std::vector<std::string> endings() const
    {
        std::vector<std::string> lines = posted(recorder);
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.rfind("updateBTProgress", 0) == 0; }),
                    lines.end());
        return lines;
    }
    // The progress values, in order, and how many were posted before "deviceReboot" (all when there was none).
    std::vector<int> progress() const
    {
        std::vector<int> values;
        for (const auto& entry : recorder.entries())
            if (entry.name == QLatin1String(MarloHidCoreHelper::kUpdateBTProgressNotification))
                values.push_back(entry.userInfo.value(QLatin1String(MarloHidCoreHelper::kProgressKey)).toInt());
        return values;
    }
    std::size_t progressBeforeReboot() const
    {
        std::size_t count = 0;
        for (const auto& entry : recorder.entries()) {
            if (entry.name == QLatin1String(MarloHidCoreHelper::kDeviceRebootNotification)) break;
            if (entry.name == QLatin1String(MarloHidCoreHelper::kUpdateBTProgressNotification)) ++count;
        }
        return count;
    }
    long openings(const Chip& chip) const
    {
        const auto paths = backend->openedPaths();
        return std::count(paths.begin(), paths.end(), chip.path);
    }

    std::shared_ptr<chipsdk::VirtualSdkClock> clock = std::make_shared<chipsdk::VirtualSdkClock>();
    chipsdk::ScopedSdkClock clockInForce{clock};
    std::shared_ptr<chipsdk::FakeHidBackend> backend = std::make_shared<chipsdk::FakeHidBackend>();
    std::shared_ptr<chipsdk::ZozevaVEV> sdk = std::make_shared<chipsdk::ZozevaVEV>(backend);
    chipsdk::ScopedZozevaVEV sdkInForce{sdk};
    Recorder recorder{bridgeNotifications()};
    FirmwareFile file{kImage};
    chipsim::JobThread caller;
    MarloHidCoreHelper bridge{std::make_shared<LoweredPacingSdk>()};
    // Time moves once the links are quiet and the bridge has no record to act on (or waits on the SDK clock inside
    // the flat call it makes).
    chipsim::VirtualTimeDriver driver{
        clock,
        {&caller},
        {[this] { return linksQuiet(); },
         [this] { return bridge.isIdle() || clock->isWaiting(bridge.receiveThreadId()); }}};

private:
    std::shared_ptr<chipsdk::AbstractHost> hostOf(const std::string& path) const
    {
        for (uint16_t index = 0; index < 4; ++index) {
            const auto device = sdk->GetLocalDeviceByHandle(static_cast<uint16_t>(index << 8));
            const auto host = device ? device->getHost() : nullptr;
            if (host && host->GetLinkParam() && host->GetLinkParam()->getDevicePath() == path) return host;
        }
        return nullptr;
    }
    bool linksQuiet()
    {
        bool quiet = true;
        for (const auto& watch : mWatches) quiet = watch->isQuiet() && quiet; // every watch looks each time
        return quiet;
    }

    std::shared_ptr<chipsdk::IEngineTaskFactory> mPreviousFactory;
    std::vector<std::unique_ptr<chipsim::HidLinkWatch>> mWatches;
};

} // namespace

// The whole update as the upgrade view sees it: progress while the image goes over, "deviceReboot" once it is
// verified, the device reboots on the commit and comes back with the new firmware, "deviceUpdateSuccess".
TEST(BridgeChipUpdate, AnUpdateReportsProgressRebootAndSuccess)
{
    World world;
    const Chip chip = world.plug("SN-1");
    world.startUpgrade("SN-1");
    ASSERT_TRUE(world.runToTheEnd());

    EXPECT_EQ(world.endings(), (std::vector<std::string>{"deviceReboot", "deviceUpdateSuccess"}));
    const std::vector<int> progress = world.progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(world.progressBeforeReboot(), progress.size()) << "progress ends before the reboot";

    EXPECT_TRUE(std::equal(kImage.begin(), kImage.end(), chip.device->flash().begin()));
    EXPECT_EQ(chip.device->commits(), 1);
    EXPECT_EQ(chip.device->version(), "2.0.0");
    EXPECT_EQ(chip.device->state(), SimulatedFotaDevice::kStateCommitted);
    EXPECT_GE(world.openings(chip), 2) << "the link was opened again after the reboot";
}

// On hardware the chip's HID handle drops under the host's read when the chip restarts on its commit: a host error
// the SDK reports before the loss. The update goes on to the reconnection and ends in success.
TEST(BridgeChipUpdate, AReadErrorWhileTheChipRestartsIsPartOfTheRestart)
{
    World world;
    const Chip chip = world.plug("SN-1");
    chip.link->setFirstReadErrorWhenAway(-1);
    world.startUpgrade("SN-1");
    ASSERT_TRUE(world.runToTheEnd());

    EXPECT_EQ(world.endings(), (std::vector<std::string>{"deviceReboot", "deviceUpdateSuccess"}));
    EXPECT_EQ(chip.device->commits(), 1);
    EXPECT_EQ(chip.device->version(), "2.0.0");
    EXPECT_GE(world.openings(chip), 2) << "the link was opened again after the reboot";
}

// Every other end of a run is one "deviceUpdateFail" with the SDK's code and text, and never a success.
TEST(BridgeChipUpdate, RunsThatEndWithoutSuccessPostOneFailure)
{
    struct Row {
        const char* name;
        std::function<void(SimulatedFotaDevice::Settings&)> settings;
        std::function<void(SimulatedFotaDevice&)> device;
        std::vector<std::string> endings;
        int commits;
    };
    const auto unchanged = [](SimulatedFotaDevice::Settings&) {};
    const auto untouched = [](SimulatedFotaDevice&) {};
    const std::vector<Row> rows = {
        {"the device comes back with its old firmware",
         [](SimulatedFotaDevice::Settings& settings) { settings.commitFails = true; },
         untouched,
         {"deviceReboot", "deviceUpdateFail 10013 Commit fail (refused)"},
         1},
        {"the battery is too low for the commit",
         unchanged,
         [](SimulatedFotaDevice& device) { device.setBattery(15); },
         {"deviceReboot",
          "deviceUpdateFail 10015 GET_BATTERY_INFO->GET_BATTERY(0x0000):BATTERY_LEVEL_LOW fail (refused)"},
         0},
        {"the device cancels in the middle of programming",
         unchanged,
         [](SimulatedFotaDevice& device) {
             device.onCommand(kPageProgram, 5, [] { return std::vector<Frame>{SimulatedFotaDevice::stopRequest(0)}; });
         },
         {"deviceUpdateFail 10005 DEVICE_CANCELLED (refused)"},
         0},
        {"the device is unplugged in the middle of programming",
         unchanged,
         [](SimulatedFotaDevice& device) {
             device.onCommand(kPageProgram, 5, [&device] {
                 device.unplug();
                 return std::vector<Frame>{};
             });
         },
         {"deviceUpdateFail -1 DEVICE_NOT_CONNECTED (removed)"},
         0},
        {"the device stops answering in the middle of programming",
         unchanged,
         [](SimulatedFotaDevice& device) {
             device.onCommand(kPageProgram, 5, [&device] {
                 device.setSilent(kPageProgram, true);
                 return std::vector<Frame>{};
             });
         },
         {"deviceUpdateFail -1 PROGRAM_DIFF_STORAGE_TASK->STORAGE_PAGE_PROGRAM_0x000A1000(0x0000):RESPONSE_TIMEOUT "
          "timeout (timeout)"},
         0},
        {"the device never comes back from the reboot",
         [](SimulatedFotaDevice::Settings& settings) { settings.rebootNeverReturns = true; },
         untouched,
         {"deviceReboot", "deviceUpdateFail 10007 REBOOT_FAIL (refused)"},
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World world;
        SimulatedFotaDevice::Settings settings = updateDevice();
        row.settings(settings);
        const Chip chip = world.plug("SN-1", settings);
        row.device(*chip.device);
        world.startUpgrade("SN-1");
        ASSERT_TRUE(world.runToTheEnd());
        EXPECT_EQ(world.endings(), row.endings);
        EXPECT_EQ(chip.device->commits(), row.commits);
        EXPECT_EQ(chip.device->version(), "1.0.0");
    }
}

// Two alike chips with the same ids: only the unit with the serial number the view names is opened and written.
TEST(BridgeChipUpdate, OnlyTheNamedOfTwoAlikeChipsIsWritten)
{
    World world;
    const Chip first = world.plug("SN-A");
    const Chip second = world.plug("SN-B");
    world.startUpgrade("SN-B");
    ASSERT_TRUE(world.runToTheEnd());

    EXPECT_EQ(world.endings(), (std::vector<std::string>{"deviceReboot", "deviceUpdateSuccess"}));
    EXPECT_EQ(second.device->version(), "2.0.0");
    EXPECT_TRUE(std::equal(kImage.begin(), kImage.end(), second.device->flash().begin()));
    EXPECT_EQ(world.openings(first), 0);
    EXPECT_TRUE(first.device->commandIds().empty());
    EXPECT_EQ(first.device->version(), "1.0.0");
    EXPECT_EQ(first.device->state(), 0xFFFF);
}

#ifndef KESTROVA_BRIDGE_QT_CORE_ONLY
// The bridge's lines are entries of the day's log, with their time stamps, in a program that links the bridge with the
// logger (the application, this test): none reaches standard error past the logger.
TEST(BridgeChipUpdate, TheBridgesLinesAreInTheLog)
{
    testsupport::LogOfRun log;
    testsupport::StderrCapture echo;
    {
        World world;
        world.plug("SN-1");
        world.startUpgrade("SN-1");
        ASSERT_TRUE(world.runToTheEnd());
        ASSERT_EQ(world.endings(), (std::vector<std::string>{"deviceReboot", "deviceUpdateSuccess"}));
    }
    for (const char* line : {"kestrova.bridge: handle has opened", "kestrova.bridge: update success!"}) {
        EXPECT_EQ(log.levelsOf(QLatin1String(line)), QStringList{QStringLiteral("INFO")}) << line;
    }
    const std::string text = echo.text();
    const std::size_t opened = text.find("kestrova.bridge: handle has opened");
    ASSERT_NE(opened, std::string::npos) << text;
    const std::size_t lineStart = text.rfind('\n', opened) == std::string::npos ? 0 : text.rfind('\n', opened) + 1;
    EXPECT_EQ(text.compare(lineStart, 8, "[INFO]  "), 0)
        << "echoed as the logger echoes: " << text.substr(lineStart, 80);
}
#endif
