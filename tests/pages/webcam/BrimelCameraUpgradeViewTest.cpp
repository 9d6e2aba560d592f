// The Y410's upgrade window end to end: the kernel file from the loopback server (or already in
// the download folder), the Brimel flasher on the engine, a simulated Brimel camera on the
// simulated UVC bus, and the window's progress, end and alert.
#include "CameraChipViewRig.h"

#include "../../camera/chips/brimel/BrimelImages.h"
#include "camera/chips/brimel/BrimelLog.h"
#include "camera/chips/brimel/BrimelReserveFunction.h"
#include "camera/chips/brimel/BrimelTransport.h"
#include "camera/chips/brimel/BrimelTypes.h"
#include "pages/webcam/VXBrimelCameraUpgradeView.h"
#include "platform/core/DispatchQueue.h"
#include "support/Signal.h"
#include "support/sim/brimel/SimBrimelCamera.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/button/VXButton.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using brimeltest::firmwareFor;
using brimeltest::toQt;
using sim::SimBrimelCamera;
using webcamviewtest::CameraChipViewRig;

constexpr std::uint32_t kLocation = 0x01140000;
constexpr std::uint32_t kImageLength = 0x9000;

class BrimelCameraUpgradeView : public CameraChipViewRig {
public:
    void SetUp() override
    {
        CameraChipViewRig::SetUp();
        brimel::setBrimelLogSink([this](const std::string& line) {
            std::lock_guard lock(logMutex);
            log.push_back(line);
        });
        SimBrimelCamera::Options options = SimBrimelCamera::chip107();
        options.info = SimBrimelCamera::deviceInfo(kLocation);
        camera = std::make_unique<SimBrimelCamera>(options);
        camera->plugInto(bus);
        camera->flash().load(0, QByteArray(0x20000, '\0')); // the old firmware
        device = webcamviewtest::cameraRecord(camera->info(), 31);
        image = toQt(firmwareFor(107, kImageLength));
    }

    void TearDown() override
    {
        view.reset();
        CameraChipViewRig::TearDown();
        brimel::FreeReserveFunctionArray(&brimel::g_FuncAry);
        brimel::XU_INIT(&brimel::core_def);
        brimel::setBrimelLogSink({});
        camera.reset();
    }

    // Starts the window with `model` from the controller's background queue, as the overlay does,
    // and records every value its bar shows.
    void start(const std::shared_ptr<VXUpgradeModel>& model)
    {
        view = makeView<VXBrimelCameraUpgradeView>(device);
        QObject::connect(view->progressBar(), &QProgressBar::valueChanged,
                         [this](int value) { shownProgress.push_back(value); });
        std::thread([this, model] { view->downloadWithModel(model); }).join();
    }

    // Runs the window to its end, moving the clock over the pause before the success alert.
    void finish()
    {
        ASSERT_TRUE(runUntil([&] { return view->isFinished() || view->progress() == 100; }));
        if (!view->isFinished()) {
            clock->advanceMs(VXBrimelCameraUpgradeView::kSuccessAlertDelayMs);
        }
        ASSERT_TRUE(runToEnd(*view));
    }

    // Whether the flash holds the image; the library writes the flash type it used into the
    // image's flash-type byte (byte 2) as it goes.
    bool flashHoldsImage()
    {
        const QByteArray flash = camera->flash().read(0, kImageLength);
        QByteArray expected = image;
        expected[2] = flash[2];
        return flash == expected;
    }

    int logged(const std::string& text)
    {
        std::lock_guard lock(logMutex);
        return static_cast<int>(std::count_if(
            log.begin(), log.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    std::unique_ptr<SimBrimelCamera> camera;
    VXUSBDevicePtr device;
    QByteArray image;
    std::unique_ptr<VXBrimelCameraUpgradeView> view;
    std::vector<int> shownProgress;
    std::mutex logMutex;
    std::vector<std::string> log;
};

TEST_F(BrimelCameraUpgradeView, AFileAlreadyDownloadedIsWrittenAndTheSuccessComesAfterAFullBar)
{
    const auto model = serve(QStringLiteral("y410.bin"), image);
    QDir().mkpath(downloadFolder());
    QFile cached(downloadFolder() + QStringLiteral("/y410.bin"));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.write(image);
    cached.close();

    start(model);
    ASSERT_TRUE(runUntil([&] { return view->progress() == 100 || view->isFinished(); }));
    screenshot(QStringLiteral("brimel-full-bar"));
    // The bar stays full for a moment before the alert.
    EXPECT_FALSE(view->isFinished());
    clock->advanceMs(VXBrimelCameraUpgradeView::kSuccessAlertDelayMs - 1);
    settle();
    EXPECT_FALSE(view->isFinished());
    clock->advanceMs(1);
    ASSERT_TRUE(runToEnd(*view));

    EXPECT_EQ(server.requestCount(QStringLiteral("/fw/y410.bin")), 0);
    EXPECT_EQ(shownProgress, (std::vector<int>{10, 60, 100}));
    EXPECT_TRUE(flashHoldsImage());
    EXPECT_EQ(dismissals, 1);
    VXMirraAlertView* alert = onlyAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alertHeadline(alert), text(VXUpgradeView::kSucceededKey));
    screenshot(QStringLiteral("brimel-success"));

    // The camera restarts with its new firmware and leaves the bus: no failure follows.
    watch->remove(device);
    bus->removeDevice(kLocation);
    settle();
    EXPECT_EQ(alerts().size(), 1);
    EXPECT_EQ(alertHeadline(alerts().first()), text(VXUpgradeView::kSucceededKey));
    EXPECT_EQ(dismissals, 1);
}

// The kernel URL is downloaded even in development mode: this window never takes it as a path.
TEST_F(BrimelCameraUpgradeView, DevelopmentModeStillDownloads)
{
    const auto model = serve(QStringLiteral("y410.bin"), image);
    view = makeView<VXBrimelCameraUpgradeView>(device);
    VXFirmwareDownload::Options options = view->downloadOptions();
    options.developmentMode = true;
    view->setDownloadOptions(options);
    view->downloadWithModel(model);
    finish();
    EXPECT_EQ(server.requestCount(QStringLiteral("/fw/y410.bin")), 1);
    EXPECT_TRUE(flashHoldsImage());
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kSucceededKey));
}

// Whatever goes wrong, the window ends once, with the failure alert and its reason; what the
// camera holds shows how far the flasher got.
TEST_F(BrimelCameraUpgradeView, FailuresEndWithOneAlertAndTheirReason)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<VXUpgradeModel>(BrimelCameraUpgradeView&)> arrange;
        const char* reason;
        bool erased;          // whether the flash was touched
        const char* sentence; // what the alert tells under the failure message
    };
    // The library's own word decides the sentence: a refusal before it writes or a flash that does
    // not hold what was written, a camera that stops answering once it writes.
    const Case cases[] = {
        {"file not on the server", [](BrimelCameraUpgradeView& t) { return t.missingFile(QStringLiteral("y410.bin")); },
         "404", false, "UpgradeFailedDownload"},
        {"wrong MD5",
         [](BrimelCameraUpgradeView& t) {
             return t.serve(QStringLiteral("y410.bin"), t.image, QStringLiteral("00112233445566778899aabbccddeeff"));
         },
         "MD5", false, "UpgradeFailedImageDamaged"},
        {"a file cut short (its MD5 is the whole image's)",
         [](BrimelCameraUpgradeView& t) {
             auto model = t.serve(QStringLiteral("y410.bin"), t.image);
             t.server.route("GET", QStringLiteral("/fw/y410.bin"),
                            testsupport::TestHttpServer::Response::with(200, t.image.left(0x1000)));
             return model;
         },
         "MD5", false, "UpgradeFailedImageDamaged"},
        {"an image the library does not know",
         [](BrimelCameraUpgradeView& t) {
             return t.serve(QStringLiteral("y410.bin"), toQt(brimeltest::filler(kImageLength)));
         },
         "does not recognise the image", false, "UpgradeFailedImageMismatch"},
        {"an image for another chip",
         [](BrimelCameraUpgradeView& t) {
             return t.serve(QStringLiteral("y410.bin"), toQt(firmwareFor(106, kImageLength)));
         },
         "did not take the image", false, "UpgradeFailedRejected"},
        {"a sector that never erases",
         [](BrimelCameraUpgradeView& t) {
             t.camera->failSectorErase(0x3000, -1);
             return t.serve(QStringLiteral("y410.bin"), t.image);
         },
         "did not take the image", true, "UpgradeFailedRejected"}, // the read-back differs
        {"data requests that stall mid-flash",
         [](BrimelCameraUpgradeView& t) {
             t.camera->failRequests(brimel::selector::kFlashData, platform::uvcrequest::kSetCur, 2);
             return t.serve(QStringLiteral("y410.bin"), t.image);
         },
         "did not take the image", true, "UpgradeFailedNoAnswer"},
        {"a camera that falls silent mid-flash",
         [](BrimelCameraUpgradeView& t) {
             t.camera->faultAfterProgrammed(kImageLength / 2, SimBrimelCamera::Fault::Silent);
             return t.serve(QStringLiteral("y410.bin"), t.image);
         },
         "did not take the image", true, "UpgradeFailedNoAnswer"},
        {"no camera at the device's location",
         [](BrimelCameraUpgradeView& t) {
             t.device->setLocationID(0x01150000);
             return t.serve(QStringLiteral("y410.bin"), t.image);
         },
         "cannot be opened", false, "UpgradeFailedDeviceGone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAlerts();
        view.reset();
        server.clearRoutes();
        QDir(downloadFolder()).removeRecursively();
        camera->clearLog();
        camera->flash().load(0, QByteArray(0x20000, '\0'));
        camera->failSectorErase(0x3000, 0);
        camera->failRequests(brimel::selector::kFlashData, platform::uvcrequest::kSetCur, 0, 0);
        camera->clearFault();
        device->setLocationID(kLocation);
        start(c.arrange(*this));
        finish();
        EXPECT_EQ(dismissals, 1);
        VXMirraAlertView* alert = onlyAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alertHeadline(alert), text(VXUpgradeView::kFailedKey));
        EXPECT_TRUE(alertReason(alert).contains(QLatin1String(c.reason))) << alertReason(alert).toStdString();
        EXPECT_EQ(alertSentence(alert), text(c.sentence));
        EXPECT_EQ(!camera->erases().empty(), c.erased);
        if (!c.erased) {
            EXPECT_EQ(camera->flash().read(0, 16), QByteArray(16, '\0'));
        }
    }
    screenshot(QStringLiteral("brimel-failure"));
}

// The camera unplugged while the image goes in: the library's transfers fail and so does the run.
TEST_F(BrimelCameraUpgradeView, UnpluggedMidFlashFails)
{
    // The cable goes as the library starts to erase, and the library stands there until the removal
    // has been told. A failed library is told as a removal when the removal came within the flasher's
    // grace (which passes at once on this virtual clock) or by the run's end: on a loaded machine this
    // thread handled the run's end before the test told the removal, and the alert said the camera
    // had stopped answering.
    std::atomic_bool unplugged{false};
    testsupport::Signal removalTold;
    brimel::setBrimelLogSink([&](const std::string& line) {
        if (line.find("## Erase") == std::string::npos || unplugged.exchange(true)) return;
        camera->uvc()->setUnplugged(true);
        (void)removalTold.wait();
    });
    start(serve(QStringLiteral("y410.bin"), image));
    const bool reached = runUntil([&] { return unplugged.load() || view->isFinished(); });
    screenshot(QStringLiteral("brimel-writing"), false);
    bus->removeDevice(kLocation);
    watch->remove(device);
    removalTold.set();
    ASSERT_TRUE(reached);
    finish();
    EXPECT_TRUE(unplugged.load());
    VXMirraAlertView* alert = onlyAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alertHeadline(alert), text(VXUpgradeView::kFailedKey));
    EXPECT_EQ(alertSentence(alert), text("UpgradeFailedDeviceGone"));
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(flashHoldsImage());
}

// The flash-type query names no part: the download still runs, with type 0.
TEST_F(BrimelCameraUpgradeView, AFailedFlashTypeQueryGoesOnWithTypeZero)
{
    // The view's own query asks three ID commands; the download asks again and is answered.
    camera->failRequests(brimel::selector::kFlashCommand, platform::uvcrequest::kGetCur, 0, 3);
    start(serve(QStringLiteral("y410.bin"), image));
    finish();
    EXPECT_EQ(logged("Download_FW() , ft=0"), 1);
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_FALSE(camera->erases().empty());
}

// The preview still streams when the download is due: the flasher waits for the capture queue to
// have stopped it (the camera streams until then and would refuse the download).
TEST_F(BrimelCameraUpgradeView, TheDownloadWaitsForThePreviewToStop)
{
    captureBackend->plug({.uniqueID = QStringLiteral("y410"), .formats = {}});
    bool opened = false;
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(
        QStringLiteral("y410"), [&](bool success, const std::optional<VXCaptureError>&) { opened = success; });
    ASSERT_TRUE(runUntil([&] { return opened; }));
    ASSERT_TRUE(capture->captureSession()->isRunning());
    camera->setReg(brimel::reg::kStreaming, 0x10);

    // The capture queue is busy for now; when it gets to the stop, the camera stops streaming.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    capture->serialQueue()->async([&] {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
    });
    start(serve(QStringLiteral("y410.bin"), image));
    ASSERT_TRUE(runUntil([&] { return view->phaseText() == text("UpgradePhasePrepare"); }))
        << view->phaseText().toStdString();
    for (int i = 0; i < 20; ++i) settle();
    EXPECT_FALSE(view->isFinished());
    EXPECT_TRUE(camera->erases().empty());
    camera->setReg(brimel::reg::kStreaming, 0x00);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    finish();
    EXPECT_FALSE(capture->captureSession()->isRunning());
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kSucceededKey));
    EXPECT_TRUE(flashHoldsImage());
}

} // namespace
