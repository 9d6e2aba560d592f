// The DOZ760o upgrade as the update engine runs it: the file check, and the library's result codes as
// the run's end.
#include "Doz760oRig.h"

#include "camera/chips/doz760o/Doz760oFlasher.h"
#include "devices/update/EngineFixture.h"
#include "devices/update/UpdateEngine.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "platform/power/PowerInhibitor.h"
#include "support/EventLoop.h"
#include "support/power/CountingInhibitor.h"

namespace doz760otest {
namespace {

using sim::SimDoz760oCamera;
namespace d = doz760o;

class Doz760oFlasherTest : public Doz760oRig {
protected:
    void SetUp() override
    {
        Doz760oRig::SetUp();
        platform::PowerInhibitor::setInstance(inhibitor);
        engine = std::make_unique<firmware::UpdateEngine>(watch, firmware::UpdateEngine::createWorker(), clock);
    }
    void TearDown() override
    {
        engine.reset();
        testsupport::processPendingEvents();
        VXOSSleepController::manager().enableSleep();
        platform::PowerInhibitor::setInstance(nullptr);
        Doz760oRig::TearDown();
    }

    // The camera in its boot ROM at the rig's first location, as the device layer lists it.
    static VXUSBDevicePtr bootModeDevice(std::uint32_t chip)
    {
        const auto [vendorId, productId] = SimDoz760oCamera::bootIdentity(chip);
        auto device = std::make_shared<VXUSBDevice>();
        device->setVendor_id(vendorId);
        device->setProduct_id(productId);
        device->setLocationID(0x01100000);
        device->setIsOpen(true);
        return device;
    }

    firmware::UpdateResult run(const QString& path, std::uint32_t chip = 0x763)
    {
        firmwaretest::RunLog log;
        firmware::UpdateRun handle =
            engine->start(firmware::doz760oFlasher(bootModeDevice(chip), path), bootModeDevice(chip), log.listener());
        // The bound only ends a run that is stuck: the library's threads take their time on a loaded machine.
        const bool ended = testsupport::processEventsUntil(
            [&] {
                clock->runDue();
                return !log.results.empty();
            },
            120000);
        EXPECT_TRUE(ended);
        EXPECT_EQ(log.callsOffMain, 0);
        return ended ? log.results.front() : firmware::UpdateResult{};
    }

    std::shared_ptr<firmwaretest::ScriptedDeviceWatch> watch = std::make_shared<firmwaretest::ScriptedDeviceWatch>();
    std::shared_ptr<testsupport::CountingInhibitor> inhibitor = std::make_shared<testsupport::CountingInhibitor>();
    std::unique_ptr<firmware::UpdateEngine> engine;
};

TEST_F(Doz760oFlasherTest, AnUpgradeFlashesTheImageAndRestartsTheCamera)
{
    auto& camera = plug(SimDoz760oCamera::bootRom(0x763));
    const QByteArray section = pattern(0x12000, 3);
    const firmware::UpdateResult result = run(file(imagePlus(0x7630, 0x0301, {{0, section}})));
    EXPECT_EQ(result.outcome, firmware::Outcome::Succeeded) << result.message.toStdString();
    EXPECT_EQ(camera.flash().read(0, static_cast<std::uint32_t>(section.size())), section);
    EXPECT_EQ(camera.restarts(), 1);
}

TEST_F(Doz760oFlasherTest, AnImageThatCannotBeReadEndsTheRunBeforeTheCameraIsAsked)
{
    auto& camera = plug(SimDoz760oCamera::bootRom(0x763));
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"missing", folder.filePath(QStringLiteral("none.bin"))},
        {"a folder", folder.path()},
        {"not an image", file(QByteArray(4096, '\x11'))},
        {"empty", file(QByteArray())},
    };
    for (const auto& each : cases) {
        const firmware::UpdateResult result = run(each.path);
        EXPECT_EQ(result.outcome, firmware::Outcome::Failed) << each.what;
        EXPECT_EQ(result.phase, firmware::Phase::Check) << each.what;
        EXPECT_TRUE(result.message.contains(QStringLiteral("is not a DOZ760o image"))) << result.message.toStdString();
    }
    EXPECT_EQ(camera.commandCount(), 0);
    EXPECT_EQ(camera.restarts(), 0);
}

// A result of the library other than the transfer's failure (8): an image for another chip (4) ends the run
// with that code, in the flash step, and the camera is not restarted.
TEST_F(Doz760oFlasherTest, ALibraryResultOtherThanTheTransfersEndsTheRunWithThatCodeAndNoRestart)
{
    auto& camera = plug(SimDoz760oCamera::bootRom(0x763));
    const firmware::UpdateResult result = run(file(imagePlus(0x7600, 1, {{0x20000, pattern(200, 1)}})));
    EXPECT_EQ(result.outcome, firmware::Outcome::Failed);
    EXPECT_EQ(result.step, QStringLiteral("flash"));
    EXPECT_EQ(
        result.message,
        QStringLiteral("write (flash): the camera's upgrade failed with result %1").arg(d::result::kChipMismatch));
    EXPECT_EQ(camera.restarts(), 0);
    EXPECT_TRUE(camera.flashWrites().empty());
}

} // namespace
} // namespace doz760otest
