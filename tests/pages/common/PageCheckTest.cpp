// The check with the policies of the pages that carry their own version fields (W320 2K, TOF), on
// a bare holder: refused models, forced models, the progress overlay, the development mode with
// and without the manifest's local copy, and the keep-awake around the hand-off.
#include "FirmwareCheckFixture.h"
#include "support/LogOfRun.h"

#include "cloud/http/VXManifestFetch.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/log/VXLogger.h"
#include "foundation/mode/ModeManager.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "pages/camera/TOFCheckPolicy.h"
#include "pages/camera/W3202KCheckPolicy.h"
#include "pages/common/VXFirmwareCheck.h"
#include "platform/power/PowerInhibitor.h"
#include "support/StderrCapture.h"
#include "support/power/CountingInhibitor.h"
#include "support/sim/conference/SimConferenceCamera.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/progress/VXProgressHUD.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using checktest::FirmwareCheckFixture;
using checktest::TestHttpServer;

// These paths are both what a test serves and what it counts requests for. Each has to match the
// address the policy works out for the subject under test, otherwise the request goes unanswered
// and requestsFor() stays at zero.
const QString kW3202KPath = QStringLiteral("W320_2K/device_upgrade_W320_2K_new.json");
const QString kW172Path = QStringLiteral("Kestrova_device_json_3_0/device_upgrade_W172_4K_7605.json");
const QString kTOFPath = QStringLiteral("W320_4K/device_upgrade_W320_4K.json");

// Joins the check fixture's server, session and waiting helpers with state that is process-wide:
// the sleep controller, the power inhibitor and the mode manager. A test builds a check with
// makeCheck(), then drives it either through checkNow(), which asks for a decision only, or
// through a click on the button, which goes on to the pop-up and the hand-off. The results are
// read from the button, the request counts and handedOn.
class PageCheck : public FirmwareCheckFixture, public ::testing::Test {
protected:
    PageCheck()
    {
        // The sleep controller is shared by the whole process, so sleep is enabled first to drop a
        // hold left over from before. Only then does the counting inhibitor go in, and it starts
        // with nothing held.
        VXOSSleepController::manager().enableSleep();
        platform::PowerInhibitor::setInstance(inhibitor);
        // The mode manager downloads its local copy through this test's session, which is why
        // those downloads show up in requestsFor() next to the check's own.
        ModeManager::setFetcher(VXManifestFetch::fetcher(session));
        holder.resize(288, 400);
    }
    ~PageCheck() override
    {
        // Sleep is enabled while the counting inhibitor is still installed, so a hold left by a
        // test that stopped early ends there and not on whatever follows the reset to null.
        VXOSSleepController::manager().enableSleep();
        platform::PowerInhibitor::setInstance(nullptr);
    }

    // A check on the holder for a device of `type` at `version`.
    VXFirmwareCheck* makeCheck(std::unique_ptr<FirmwareCheckPolicy> policy, std::uint64_t type, std::uint16_t productId,
                               const QString& version)
    {
        // The member is replaced on each call. After a second makeCheck() the assertions on button
        // look at the newest check's button, and the earlier one stays behind on the holder.
        button = VXDeviceUpdateButton::buttonWithText(QStringLiteral("Update"), {}, &holder);
        auto* check = new VXFirmwareCheck(&holder, button, std::move(policy));
        // The page's button action.
        button->setAction([check](VXButton*) { check->firmwareUpgrade(); });
        // The source captures plain values, so this check sees the same device on each run. A test
        // that needs a live record sets another source afterwards, which takes the place of this
        // one.
        check->setSubjectSource([type, productId, version] {
            return FirmwareCheckPolicy::Subject{
                .type = type, .vendorId = 0x328F, .productId = productId, .version = version};
        });
        // The sleep state is sampled inside the hand-off because the hold lasts only around this
        // call. Read after the hand-off, it would already be released and a missing hold would
        // look the same.
        check->setHandoff([this](const std::shared_ptr<VXUpgradeModel>& model) {
            handedOn.push_back(model);
            awakeDuringHandoff = VXOSSleepController::manager().isSleepDisabled();
        });
        return check;
    }
    // Runs one check without a click and returns how often its completion was called. After the
    // first call it settles, giving a wrong second call time to arrive, so a result of 1 means
    // exactly once. On a timeout it returns 0, and the caller's comparison fails as well.
    int checkNow(VXFirmwareCheck* check)
    {
        // The counter is shared with the callback, so a completion that arrives after a timed-out
        // wait still writes to live memory.
        auto runs = std::make_shared<int>(0);
        check->requestUpload([runs] { ++*runs; });
        EXPECT_TRUE(waitFor([runs] { return *runs > 0; }));
        settle();
        return *runs;
    }
    // Switches the process-wide mode manager to state 1 and creates its directory. The directory
    // must exist before a test writes a local copy into it by hand.
    void developmentMode()
    {
        ModeManager& mode = ModeManager::manager();
        mode.setModeState(1);
        mode.mkModeDir();
    }

    std::shared_ptr<testsupport::CountingInhibitor> inhibitor = std::make_shared<testsupport::CountingInhibitor>();
    QWidget holder;
    VXDeviceUpdateButton* button = nullptr;
    // Holds one entry per hand-off, in order. The model may be null, so tests assert the size and
    // the pointer before they read a version.
    std::vector<std::shared_ptr<VXUpgradeModel>> handedOn;
    // Keeps the value of the latest hand-off and is also false when none happened. An expectation
    // of false means something only after handedOn has been checked.
    bool awakeDuringHandoff = false;
};

TEST_F(PageCheck, RefusedW3202KModelsSendNothing)
{
    VXFirmwareCheck* check = makeCheck(std::make_unique<W3202KCheckPolicy>(), 13, 0x007C, QStringLiteral("1.0.0"));
    // The red point is lit beforehand, so finding it off at the end proves that the refusal clears
    // it and does not merely leave it alone.
    button->setIsShowRedPoint(true);
    setUnlimited(true);
    // Both captures have to exist before the check runs, since the refusal is logged during the
    // check.
    testsupport::LogOfRun log;
    testsupport::StderrCapture stderrText;
    EXPECT_EQ(checkNow(check), 1);
    // Flushing first makes sure the line has reached both outputs before either is read.
    VXLogger::sharedLogger()->flush();
    EXPECT_EQ(requests(), 0);
    EXPECT_FALSE(button->isShowRedPoint()) << "refused: not even the unlimited switch offers firmware";
    // At the error level, in the file and in its "[ERROR]" echo.
    const std::string echo = stderrText.text();
    const std::size_t line = echo.find("device: vid=0x328f, pid=0x007c, not support upgrade");
    ASSERT_NE(line, std::string::npos) << echo;
    // Looks backwards from the message for the tag and for the previous line break; the tag must
    // start right after that break. On the very first line there is no break: rfind gives npos,
    // and npos + 1 wraps to 0, the position the tag then has. A tag found only on an earlier line
    // gives a smaller position and fails.
    EXPECT_EQ(echo.rfind("[ERROR] W3202KCheckPolicy.cpp:", line), echo.rfind('\n', line) + 1) << echo;
    // A list of exactly one level also rules out a second copy of the message at another level.
    EXPECT_EQ(log.levelsOf(QStringLiteral("device: vid=0x328f, pid=0x007c, not support upgrade")),
              QStringList{"ERROR"});

    // Its click ends in the notice.
    button->click();
    settle();
    EXPECT_EQ(requests(), 0);
    ASSERT_EQ(alerts().size(), 1);
}

TEST_F(PageCheck, W3202KJudgesByRulesAndForcesSomeModels)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
    serve(kW3202KPath, manifest(QStringLiteral("1.0.0")));
    // The device says 1.0 and the manifest 1.0.0. The missing last part counts as no difference,
    // so nothing is offered and the lit red point goes out.
    VXFirmwareCheck* current = makeCheck(std::make_unique<W3202KCheckPolicy>(), 35, 0x1234, QStringLiteral("1.0"));
    button->setIsShowRedPoint(true);
    EXPECT_EQ(checkNow(current), 1);
    EXPECT_EQ(requestsFor(kW3202KPath), 1);
    EXPECT_FALSE(button->isShowRedPoint());

    serve(kW172Path, manifest(QStringLiteral("1.0.0")));
    // Type 39 asks for another manifest and is offered it whatever the version: the device has
    // 5.0, the manifest only 1.0.0, and the red point still lights. From here on button is this
    // check's button.
    VXFirmwareCheck* forced = makeCheck(std::make_unique<W3202KCheckPolicy>(), 39, 0, QStringLiteral("5.0"));
    EXPECT_EQ(checkNow(forced), 1);
    EXPECT_TRUE(button->isShowRedPoint());

    // A failure is logged with the device's ids; the red point was turned off before the request.
    serve(kW172Path, "down", 500, "text/plain");
    testsupport::StderrCapture stderrText;
    // A failed fetch still completes the check once, so a caller waiting for the completion is not
    // left hanging.
    EXPECT_EQ(checkNow(forced), 1);
    VXLogger::sharedLogger()->flush();
    EXPECT_FALSE(button->isShowRedPoint());
    EXPECT_NE(stderrText.text().find("device: vid=0x328f, pid=0x0000, error:"), std::string::npos);
}

TEST_F(PageCheck, W3202KDevelopmentModeUsesTheLocalCopy)
{
    developmentMode();
    serve(kW3202KPath, manifest(QStringLiteral("7.7.7")));
    VXFirmwareCheck* check = makeCheck(std::make_unique<W3202KCheckPolicy>(), 35, 0x1234, QStringLiteral("1.0"));
    // The local copy carries the last part of the manifest's path as its file name, inside the
    // mode directory.
    const QString localCopy = ModeManager::manager().modeDir() + QStringLiteral("/device_upgrade_W320_2K_new.json");

    // Without the local copy a click shows nothing and asks nothing.
    button->click();
    settle();
    EXPECT_EQ(popUp(), nullptr);
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(requests(), 0);

    // The check fetches the copy once (not the manifest for a decision) and lights the red point.
    EXPECT_EQ(checkNow(check), 1);
    EXPECT_TRUE(button->isShowRedPoint());
    // The file may appear after the check's completion has run, so its existence is waited for.
    // Without this wait the second check below could find no copy and fetch again.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(localCopy); }));
    EXPECT_EQ(requestsFor(kW3202KPath), 1);
    EXPECT_EQ(checkNow(check), 1);
    EXPECT_EQ(requestsFor(kW3202KPath), 1) << "the copy is there: nothing is fetched again";

    // Now the click offers the copy without a check.
    button->click();
    settle();
    ASSERT_NE(popUp(), nullptr);
    EXPECT_EQ(requestsFor(kW3202KPath), 1);
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(handedOn.size(), 1u);
    ASSERT_NE(handedOn[0], nullptr);
    // The version can only have come from the local copy, as the request count did not move after
    // the click.
    EXPECT_EQ(handedOn[0]->kernel_version, QStringLiteral("7.7.7"));
    EXPECT_FALSE(awakeDuringHandoff) << "only the TOF page holds the Mac awake itself";
}

TEST_F(PageCheck, TOFShowsProgressAndKeepsAwakeAroundTheHandoff)
{
    // The server's handler waits on this flag while the test thread sets it, so it has to be
    // atomic. Holding back the answer keeps the check in flight for as long as the overlay is
    // being looked at.
    std::atomic_bool release = false;
    server.route("GET", kTestPrefix + kTOFPath, [&release](const TestHttpServer::Request&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TestHttpServer::Response::with(200, manifest(QStringLiteral("2.0.0")), "application/json");
    });
    VXFirmwareCheck* check = makeCheck(std::make_unique<TOFCheckPolicy>(), 15, 0x0093, QStringLiteral("1.0.0"));
    button->click();
    // Once the request has arrived the check is certainly running and cannot finish, so the
    // overlay can be tested without a race.
    ASSERT_TRUE(waitFor([&] { return requestsFor(kTOFPath) == 1; }));
    EXPECT_NE(VXProgressHUD::HUDForView(&holder), nullptr) << "the overlay shows while the check runs";
    // The answer must be let go before the wait for the pop-up, which depends on it.
    release = true;
    ASSERT_TRUE(waitFor([&] { return popUp() != nullptr; }));
    EXPECT_EQ(VXProgressHUD::HUDForView(&holder), nullptr);
    popUp()->confirmButton()->click();
    settle();
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_TRUE(awakeDuringHandoff);
    EXPECT_FALSE(VXOSSleepController::manager().isSleepDisabled()) << "released once the model is handed on";

    // A failure hides the overlay too.
    server.clearRoutes();
    serve(kTOFPath, "down", 500, "text/plain");
    EXPECT_EQ(checkNow(check), 1);
    EXPECT_EQ(VXProgressHUD::HUDForView(&holder), nullptr);
}

TEST_F(PageCheck, TOFDevelopmentModeChecksFirstThenOffersTheLocalCopy)
{
    developmentMode();
    VXFirmwareCheck* check = makeCheck(std::make_unique<TOFCheckPolicy>(), 15, 0x0093, QStringLiteral("1.0.0"));
    const QString localCopy = ModeManager::manager().modeDir() + QStringLiteral("/device_upgrade_W320_4K.json");

    // The manifest cannot be fetched: the check lights the red point, but without a local copy
    // the click shows nothing.
    button->click();
    // No route is served in this test, so the request fails. In development mode the red point
    // lights all the same, unlike the failed check of the W320 2K policy outside that mode, which
    // leaves it off.
    settle();
    EXPECT_TRUE(button->isShowRedPoint());
    EXPECT_EQ(popUp(), nullptr);
    EXPECT_EQ(VXProgressHUD::HUDForView(&holder), nullptr);

    QFile file(localCopy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(manifest(QStringLiteral("3.3.3")));
    // Closing the file writes out what is still buffered, so the click below reads a whole
    // manifest.
    file.close();
    button->click();
    settle();
    ASSERT_NE(popUp(), nullptr);
    popUp()->confirmButton()->click();
    settle();
    // One hand-off in total: the first click, made without a local copy, added none.
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0]->kernel_version, QStringLiteral("3.3.3"));
    (void)check;
}

// Conference cameras as discovery types them: the page's address follows the record's product id.
TEST_F(PageCheck, DiscoveredConferenceCamerasAskForTheirProductsManifest)
{
    // The type is what discovery is expected to give the product id, and it is asserted before the
    // check runs. tofPage picks the policy to judge with, and path is the one manifest that policy
    // should ask for.
    struct Case {
        std::uint16_t productId;
        std::uint64_t type;
        bool tofPage;
        const char* path;
    };
    // Each pair shares a type and a policy and differs only in product id, so a policy that chose
    // its path by type alone would fail one row of the pair.
    const Case cases[] = {
        {0x00A5, 35, false, "Kestrova_device_json_3_0/device_upgrade_W172_4K.json"},
        {0x00E5, 35, false, "Kestrova_device_json_3_0/device_upgrade_W172_4K_NEW.json"},
        {0x00B7, 25, true, "Kestrova_device_json_3_0/device_upgrade_W340Pro.json"},
        {0x00B3, 25, true, "Kestrova_device_json_3_0/device_upgrade_W340Pro_4K.json"},
    };
    // Holding the cameras by pointer keeps each at its own address while the vector grows, and
    // keeps them all plugged in until the loop over the records is done.
    std::vector<std::unique_ptr<sim::SimConferenceCamera>> cameras;
    // Each camera gets a location of its own, 0x01100000, 0x01200000 and so on. The serial numbers
    // differ too, as the product id is put in as a decimal number: 0x00A5 gives KJ1-165.
    std::uint32_t location = 0x01100000;
    for (const Case& entry : cases) {
        sim::SimIdentity identity = sim::SimConferenceCamera::defaultIdentity();
        identity.productId = entry.productId;
        identity.serialNumber = QStringLiteral("KJ1-%1").arg(entry.productId);
        identity.locationId = location;
        location += 0x00100000;
        cameras.push_back(std::make_unique<sim::SimConferenceCamera>(world.hid, world.usb, identity));
        cameras.back()->plug();
    }
    world.startManager();
    world.advanceMs(2000);
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const Case& entry = cases[index];
        SCOPED_TRACE(entry.path);
        const VXUSBDevicePtr device = world.recordFor(*cameras[index]);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->deviceType(), entry.type);
        serve(QString::fromLatin1(entry.path), manifest(QStringLiteral("1.3.0")));
        std::unique_ptr<FirmwareCheckPolicy> policy;
        if (entry.tofPage) {
            policy = std::make_unique<TOFCheckPolicy>();
        } else {
            policy = std::make_unique<W3202KCheckPolicy>();
        }
        // The zero type and ids are placeholders; the subject source set next replaces them before
        // any check runs.
        VXFirmwareCheck* check = makeCheck(std::move(policy), 0, 0, {});
        // Type and ids are read from the discovered record at the time of the check. Only the
        // version is fixed, at 1.2.0, below the served 1.3.0, so every case ends with an offer.
        check->setSubjectSource([device] {
            return FirmwareCheckPolicy::Subject{.type = device->deviceType(),
                                                .vendorId = device->vendor_id(),
                                                .productId = device->product_id(),
                                                .version = QStringLiteral("1.2.0")};
        });
        EXPECT_EQ(checkNow(check), 1);
        EXPECT_EQ(requestsFor(QString::fromLatin1(entry.path)), 1);
        EXPECT_TRUE(button->isShowRedPoint());
    }
    // The sum over all cases shows that no check asked for a second manifest besides its own.
    EXPECT_EQ(requests(), static_cast<int>(std::size(cases)));
}

} // namespace
