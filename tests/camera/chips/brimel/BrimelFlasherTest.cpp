// The Brimel download as the update engine runs it, where its outcome depends on what the system
// tells about the camera afterwards.
#include "BrimelImages.h"
#include "BrimelRig.h"

#include "camera/chips/brimel/BrimelFlasher.h"
#include "devices/core/VXUSBDevice.h"
#include "devices/update/EngineFixture.h"
#include "devices/update/UpdateEngine.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "platform/core/AppContext.h"
#include "platform/power/PowerInhibitor.h"
#include "support/EventLoop.h"
#include "support/LogOfRun.h"
#include "support/Sandbox.h"
#include "support/power/CountingInhibitor.h"

#include <QFile>

namespace brimeltest {
namespace {

using sim::SimBrimelCamera;

constexpr std::uint32_t kLocation = 0x01140000;
constexpr std::uint32_t kImageLength = 0x9000;

class BrimelFlasherTest : public BrimelRig {
protected:
    void SetUp() override
    {
        BrimelRig::SetUp();
        platform::PowerInhibitor::setInstance(inhibitor);
        engine = std::make_unique<firmware::UpdateEngine>(firmware::FlashAccess::of(platform::AppContext::current()),
                                                          watch, firmware::UpdateEngine::createWorker(), clock);
    }
    void TearDown() override
    {
        engine.reset();
        testsupport::processPendingEvents();
        VXOSSleepController::manager().enableSleep();
        platform::PowerInhibitor::setInstance(nullptr);
        BrimelRig::TearDown();
    }

    // The camera's record as the device layer lists it.
    static VXUSBDevicePtr record(const SimBrimelCamera& camera)
    {
        auto device = std::make_shared<VXUSBDevice>();
        device->setVendor_id(camera.info().vendorId);
        device->setProduct_id(camera.info().productId);
        device->setLocationID(camera.info().locationId);
        device->setIsOpen(true);
        return device;
    }
    QString imageFile()
    {
        const QString path = sandbox.home() + QStringLiteral("/y410.bin");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(toQt(firmwareFor(107, kImageLength)));
        return path;
    }

    testsupport::Sandbox sandbox;
    std::shared_ptr<firmwaretest::ScriptedDeviceWatch> watch = std::make_shared<firmwaretest::ScriptedDeviceWatch>();
    std::shared_ptr<testsupport::CountingInhibitor> inhibitor = std::make_shared<testsupport::CountingInhibitor>();
    std::unique_ptr<firmware::UpdateEngine> engine;
};

// A download the camera stopped answering partway through while it was still listed: a pulled cable
// fails a transfer a moment before the system tells the removal, so the run waits a grace on the
// platform clock for it. A removal told inside the grace makes the failure a removal; one told after
// it leaves the failure a camera that stopped answering. The clock moves by the test alone: the grace
// is a pause of the flasher's thread, which the rig's clock would otherwise end at once.
TEST_F(BrimelFlasherTest, ARemovalToldWithinTheGraceAfterAFailedDownloadIsARemoval)
{
    struct Case {
        const char* name;
        std::int64_t removedAfterMs;
        firmware::FailureCause cause;
    };
    const Case cases[] = {
        {"removal inside the grace", firmware::kBrimelRemovalGraceMs / 2, firmware::FailureCause::Removed},
        {"removal after the grace", firmware::kBrimelRemovalGraceMs + 500, firmware::FailureCause::NoAnswer},
    };
    const QString path = imageFile();
    std::uint32_t location = kLocation;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case a camera of its own, at a port of its own.
        location += 0x10000;
        SimBrimelCamera::Options options = SimBrimelCamera::chip107();
        options.info = SimBrimelCamera::deviceInfo(location);
        SimBrimelCamera& camera = plug(options);
        camera.flash().load(0, QByteArray(0x20000, '\0'));
        camera.faultAfterProgrammed(kImageLength / 2, SimBrimelCamera::Fault::Silent);
        const VXUSBDevicePtr device = record(camera);
        clock->setAutoAdvance(false);
        firmwaretest::RunLog log;
        testsupport::LogOfRun runLog;
        firmware::UpdateRun handle = engine->start(firmware::brimelFlasher(device, path), device, log.listener());
        std::int64_t graceFromMs = -1;
        bool removed = false;
        const bool ended = testsupport::processEventsUntil(
            [&] {
                // The library has given up on the download: the flasher's pause is its grace.
                if (graceFromMs < 0 && clock->sleepingThreads() > 0 &&
                    !runLog.levelsOf(QStringLiteral("Download progress finished")).isEmpty()) {
                    graceFromMs = clock->nowMs();
                }
                if (graceFromMs >= 0 && !removed && clock->nowMs() - graceFromMs >= c.removedAfterMs) {
                    removed = true;
                    watch->remove(device);
                }
                if (clock->sleepingThreads() > 0) clock->advanceMs(100);
                return !log.results.empty();
            },
            60000);
        clock->setAutoAdvance(true);
        ASSERT_TRUE(ended);
        ASSERT_GE(graceFromMs, 0) << "the failed download was followed by the grace";
        const firmware::UpdateResult& result = log.results.front();
        EXPECT_EQ(result.outcome, firmware::Outcome::Failed);
        EXPECT_EQ(result.step, QStringLiteral("download"));
        EXPECT_EQ(result.cause, c.cause) << result.message.toStdString();
    }
}

} // namespace
} // namespace brimeltest
