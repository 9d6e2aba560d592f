// The Pexon camera's upgrade window end to end: the kernel file from the loopback server, the
// Pexon flasher on the engine, simulated Pexon cameras on the simulated UVC bus, and the window's
// progress, end and alert.
#include "CameraChipViewRig.h"

#include "../../camera/chips/pexon/PexonImage.h"
#include "camera/chips/pexon/PexonCam.h"
#include "camera/chips/pexon/PexonFlasher.h"
#include "pages/webcam/VXPexonCameraUpgradeView.h"
#include "support/sim/pexon/SimPexonCamera.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/button/VXButton.h"

#include <QDir>
#include <QProgressBar>

#include <algorithm>
#include <thread>

namespace {

using pexontest::PexonImage;
using sim::SimPexonCamera;
using webcamviewtest::CameraChipViewRig;

constexpr std::uint32_t kLocation = 0x01160000;
constexpr std::uint16_t kRestartRegister = 0x1073; // of the 0x10xx register layout
constexpr std::uint64_t kW3202K = 13;

// An image the library burns on a camera of chip 0x75: "SN9C", then the chip id "075" (bytes 5
// and 6 are "7" and "5").
QByteArray burnableImage(std::uint32_t length = 0x18000, const char* chipText = "075")
{
    PexonImage image(length);
    image.chipIdText(chipText).header64(0x8000, 0x400, 0x8400).put(0, QByteArray("SN9C"));
    return image.bytes();
}

class PexonCameraUpgradeView : public CameraChipViewRig {
public:
    void SetUp() override
    {
        CameraChipViewRig::SetUp();
        camera = &plug(SimPexonCamera::deviceInfo(kLocation, 0x007C));
        device = webcamviewtest::cameraRecord(camera->info(), kW3202K);
    }

    void TearDown() override
    {
        view.reset();
        // An enumeration of an empty bus frees every camera the library still holds.
        platform::UvcBus::setInstance(std::make_shared<platform::SimulatedUvcBus>());
        unsigned count = 0;
        (void)PexonCam_EnumCameras(&count, nullptr, 0);
        CameraChipViewRig::TearDown();
        cameras.clear();
    }

    SimPexonCamera& plug(const platform::UvcDeviceInfo& info)
    {
        SimPexonCamera::Options options = SimPexonCamera::arch0Camera();
        options.info = info;
        cameras.push_back(std::make_unique<SimPexonCamera>(options));
        cameras.back()->plugInto(*bus);
        return *cameras.back();
    }

    // Starts the window from the controller's background queue, as the overlay does, and moves
    // the clock over its pause before the download.
    void start(const std::shared_ptr<VXUpgradeModel>& model)
    {
        view = makeView<VXPexonCameraUpgradeView>(device);
        QObject::connect(view->progressBar(), &QProgressBar::valueChanged,
                         [this](int value) { shownProgress.push_back(value); });
        std::thread([this, model] { view->downloadWithModel(model); }).join();
        settle();
        clock->advanceMs(VXPexonCameraUpgradeView::kDownloadDelayMs);
    }

    // The addresses erased with the 64 KB block command.
    std::vector<std::uint32_t> blockErases(const SimPexonCamera& which) const
    {
        std::vector<std::uint32_t> addresses;
        for (const auto& erase : const_cast<SimPexonCamera&>(which).flash().erases()) {
            if (erase.command == firmware::kPexonBlockEraseCommand) addresses.push_back(erase.address);
        }
        return addresses;
    }

    bool restarted(const SimPexonCamera& which) const { return !which.writesTo(kRestartRegister).empty(); }

    std::vector<std::unique_ptr<SimPexonCamera>> cameras;
    SimPexonCamera* camera = nullptr;
    VXUSBDevicePtr device;
    std::unique_ptr<VXPexonCameraUpgradeView> view;
    std::vector<int> shownProgress;
};

TEST_F(PexonCameraUpgradeView, BurnsTheImageAfterTheIdentityAndTheErasesAndShowsTheBurnsProgress)
{
    const QByteArray image = burnableImage();
    const auto model = serve(QStringLiteral("w320.bin"), image);
    view = makeView<VXPexonCameraUpgradeView>(device);
    QObject::connect(view->progressBar(), &QProgressBar::valueChanged,
                     [this](int value) { shownProgress.push_back(value); });
    std::thread([this, model] { view->downloadWithModel(model); }).join();
    // The file is fetched only after a second.
    clock->advanceMs(VXPexonCameraUpgradeView::kDownloadDelayMs - 1);
    settle();
    EXPECT_EQ(server.requestCount(QStringLiteral("/fw/w320.bin")), 0);
    clock->advanceMs(1);
    ASSERT_TRUE(runToEnd(*view));

    EXPECT_EQ(server.requestCount(QStringLiteral("/fw/w320.bin")), 1);
    VXMirraAlertView* alert = onlyAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alertHeadline(alert), text(VXUpgradeView::kSucceededKey)) << view->failureReason().toStdString();
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(camera->flash().read(0, static_cast<std::uint32_t>(image.size())), image);
    // An image of 0x18000 bytes covers two 64 KB blocks.
    EXPECT_EQ(blockErases(*camera), (std::vector<std::uint32_t>{0, 0x10000}));
    EXPECT_EQ(camera->flash().read(firmware::kPexonIdentityAddress, 4), QByteArray("\x32\x8F\x00\x7C", 4));
    EXPECT_TRUE(restarted(*camera));
    ASSERT_FALSE(shownProgress.empty());
    EXPECT_TRUE(std::is_sorted(shownProgress.begin(), shownProgress.end()));
    EXPECT_EQ(shownProgress.back(), 100);
    screenshot(QStringLiteral("pexon-success"));
}

// Only the camera at the device's location is written, whatever the library lists first; and a
// camera of another type keeps its flash at 0x20000 as it was.
TEST_F(PexonCameraUpgradeView, OnlyTheDevicesCameraIsWrittenAndOnlyTheW3202KGetsTheIdentity)
{
    SimPexonCamera& other = plug(SimPexonCamera::deviceInfo(0x01170000, 0x6362));
    device->setDeviceType(0);
    const QByteArray image = burnableImage(0x10000);
    start(serve(QStringLiteral("w320.bin"), image));
    ASSERT_TRUE(runToEnd(*view));
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kSucceededKey)) << view->failureReason().toStdString();
    EXPECT_EQ(camera->flash().read(0, 0x10000), image);
    EXPECT_EQ(blockErases(*camera), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(camera->flash().read(firmware::kPexonIdentityAddress, 4), QByteArray(4, '\xFF'));
    EXPECT_TRUE(other.flash().erases().empty());
    EXPECT_EQ(other.flash().pagePrograms(), 0);
    EXPECT_FALSE(restarted(other));
}

TEST_F(PexonCameraUpgradeView, TheChipNumberIsReadFromTwoDigits)
{
    EXPECT_EQ(firmware::pexonImageChipNumber(QByteArray("SN9C076")), std::uint8_t{0x76});
    EXPECT_EQ(firmware::pexonImageChipNumber(QByteArray("SN9C099")), std::uint8_t{0x99});
    EXPECT_EQ(firmware::pexonImageChipNumber(QByteArray("SN9C07")), std::nullopt);
    EXPECT_EQ(firmware::pexonImageChipNumber(QByteArray("SN9C07A")), std::nullopt);
    EXPECT_EQ(firmware::pexonImageChipNumber(QByteArray("SN9C0:5")), std::nullopt);
}

// Every failure ends the window once with the failure alert and its reason; a camera that was
// chosen is restarted before that alert, and nothing is written before the checks have passed.
TEST_F(PexonCameraUpgradeView, FailuresEndWithOneAlertAndTheirReason)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<VXUpgradeModel>(PexonCameraUpgradeView&)> arrange;
        const char* reason;
        bool written;   // whether the flash was touched
        bool restarted; // whether the camera was restarted
    };
    const auto image = [](const QByteArray& bytes) {
        return [bytes](PexonCameraUpgradeView& t) { return t.serve(QStringLiteral("w320.bin"), bytes); };
    };
    QByteArray wrongMagic = burnableImage();
    wrongMagic.replace(0, 4, "SX9C");
    const Case cases[] = {
        {"file not on the server", [](PexonCameraUpgradeView& t) { return t.missingFile(QStringLiteral("w320.bin")); },
         "404", false, false},
        {"wrong MD5",
         [](PexonCameraUpgradeView& t) {
             return t.serve(QStringLiteral("w320.bin"), burnableImage(),
                            QStringLiteral("00112233445566778899aabbccddeeff"));
         },
         "MD5", false, false},
        {"a file cut short",
         [](PexonCameraUpgradeView& t) {
             auto model = t.serve(QStringLiteral("w320.bin"), burnableImage());
             t.server.route("GET", QStringLiteral("/fw/w320.bin"),
                            testsupport::TestHttpServer::Response::with(200, burnableImage().left(0x800)));
             return model;
         },
         "MD5", false, false},
        {"wrong magic", image(wrongMagic), "no \"SN9C\"", false, false},
        {"another chip", image(burnableImage(0x18000, "076")), "the image is for chip 0x76", false, true},
        {"chip characters that are not digits", image(burnableImage(0x18000, "07A")), "not two digits", false, false},
        {"a six-byte image", image(QByteArray("SN9C07")), "not two digits", false, false},
        {"no camera at the device's location",
         [](PexonCameraUpgradeView& t) {
             t.device->setLocationID(0x01180000);
             return t.serve(QStringLiteral("w320.bin"), burnableImage());
         },
         "no Pexon camera at location 0x01180000", false, false},
        {"write protection that stays",
         [](PexonCameraUpgradeView& t) {
             t.device->setDeviceType(0);
             t.camera->flash().setStuckStatusBits(0x1C);
             return t.serve(QStringLiteral("w320.bin"), burnableImage());
         },
         "write protection could not be lifted", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAlerts();
        view.reset();
        server.clearRoutes();
        QDir(downloadFolder()).removeRecursively();
        camera->clearLog();
        camera->flash().clearLog();
        camera->flash().setStuckStatusBits(0);
        camera->flash().load(0, QByteArray(0x30000, '\xFF'));
        device->setLocationID(kLocation);
        device->setDeviceType(kW3202K);
        start(c.arrange(*this));
        ASSERT_TRUE(runToEnd(*view));
        EXPECT_EQ(dismissals, 1);
        VXMirraAlertView* alert = onlyAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alertHeadline(alert), text(VXUpgradeView::kFailedKey));
        EXPECT_TRUE(alertReason(alert).contains(QLatin1String(c.reason))) << alertReason(alert).toStdString();
        EXPECT_EQ(camera->flash().pagePrograms() > 0 || !camera->flash().erases().empty(), c.written);
        EXPECT_EQ(restarted(*camera), c.restarted);
    }
    screenshot(QStringLiteral("pexon-failure"));
}

// A block that cannot be erased: the camera stops answering after the first block, while the
// flasher waits its half second. The burn never starts.
TEST_F(PexonCameraUpgradeView, AFailedEraseEndsTheRun)
{
    clock->setAutoAdvance(false);
    start(serve(QStringLiteral("w320.bin"), burnableImage()));
    // The clock moves until the first block is erased and then a while into the half second the
    // flasher sleeps after it (longer than any wait of the library's own).
    std::int64_t advancedSinceErase = 0;
    ASSERT_TRUE(runUntil([&] {
        if (view->isFinished()) return true;
        if (!blockErases(*camera).empty()) {
            if (advancedSinceErase >= 100) return true;
            if (clock->sleepingThreads() == 0) return false;
            ++advancedSinceErase;
        }
        clock->advanceMs(1);
        return false;
    }));
    camera->failAfterTransfers(0);
    clock->setAutoAdvance(true);
    clock->advanceMs(firmware::kPexonAfterEraseMs);
    ASSERT_TRUE(runToEnd(*view));
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kFailedKey));
    EXPECT_TRUE(view->failureReason().contains(QLatin1String("the block at 0x10000 could not be erased")))
        << view->failureReason().toStdString();
    EXPECT_EQ(blockErases(*camera), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(camera->flash().read(firmware::kPexonIdentityAddress, 4), QByteArray("\x32\x8F\x00\x7C", 4));
}

// The burn fails half-way (the camera stops answering), or the camera is unplugged while it
// burns: the run fails, once, after the library has let go of the image. The camera holds the
// burn half-way until the window has shown its progress and the fault is in place: a whole burn
// takes a fraction of a second, and a test that was late to arm its fault saw the run succeed.
TEST_F(PexonCameraUpgradeView, ABurnThatStopsHalfWayFails)
{
    constexpr std::uint32_t kHalfway = 0xC000; // of the image's 0x18000 bytes
    for (const bool unplugged : {false, true}) {
        SCOPED_TRACE(unplugged ? "unplugged" : "stopped answering");
        clearAlerts();
        view.reset();
        shownProgress.clear();
        camera->failAfterTransfers(-1);
        camera->holdWriteAt(kHalfway);
        start(serve(QStringLiteral("w320.bin"), burnableImage()));
        const bool reached =
            runUntil([&] { return (camera->holding() && view->progress() > 0) || view->isFinished(); });
        const bool heldWhileShown = camera->holding() && view->progress() > 0;
        camera->failAfterTransfers(0);
        if (heldWhileShown && !unplugged) screenshot(QStringLiteral("pexon-burning"), false);
        if (unplugged) {
            bus->removeDevice(kLocation);
            watch->remove(device);
        }
        camera->release();
        ASSERT_TRUE(reached && heldWhileShown) << "the burn ended before it reached half-way";
        ASSERT_TRUE(runToEnd(*view));
        EXPECT_EQ(dismissals, 1);
        ASSERT_NE(onlyAlert(), nullptr);
        EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kFailedKey));
        // The fault ended the run, not a wait that ran out while the burn stood still.
        EXPECT_TRUE(view->failureReason().contains(
            QLatin1String(unplugged ? "the device was removed" : "the camera did not take the image")))
            << view->failureReason().toStdString();
        EXPECT_GT(view->progress(), 0);
        EXPECT_LT(view->progress(), 100);
        // Nothing past the half-way block reached the flash.
        EXPECT_EQ(camera->flash().read(kHalfway + 8, 8), QByteArray(8, '\xFF'));
        device->setIsOpen(true);
        if (unplugged) camera->plugInto(*bus);
    }
}

} // namespace
