// The W110 4K's upgrade window end to end: the kernel file from the loopback server, the HHW
// module upgrade on the engine (with the camera's own data kept on a normal upgrade), a simulated
// W110 4K on the simulated UVC bus, and the window's end and alerts.
#include "CameraChipViewRig.h"

#include "devices/chip/hhw/HHWLog.h"
#include "devices/webcam/HHWFlasher.h"
#include "devices/webcam/VXHHWDevice.h"
#include "foundation/files/FileTools.h"
#include "pages/webcam/VXHHWUpgradeView.h"
#include "support/sim/hhw/SimHHWCamera.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/button/VXButton.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

using sim::SimHHWCamera;
using webcamviewtest::CameraChipViewRig;

constexpr std::uint32_t kLocation = 0x01100000;
// Flash commands by their top nibble, as the camera's hook tells them.
constexpr std::uint32_t kFlashRead = 0xD0000000;
constexpr std::uint32_t kWriteStart = 0xC0000000;

QByteArray pattern(int length, int seed)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + seed) % 251);
    return bytes;
}

class HHWUpgradeView : public CameraChipViewRig {
public:
    void SetUp() override
    {
        CameraChipViewRig::SetUp();
        hhw::setHHWLogSink([this](hhw::HHWLogChannel, const std::string& line) {
            std::lock_guard lock(operationsMutex);
            moduleLines.push_back(line);
        });
        camera = std::make_unique<SimHHWCamera>(SimHHWCamera::deviceInfo(kLocation, "SN-1"));
        camera->plugInto(bus);
        // What the camera keeps at 0x7000: its own calibration, not the image's.
        cameraData = pattern(firmware::kHHWKeptRegionLength, 99);
        camera->loadFlash(firmware::kHHWKeptRegionAddress, cameraData);
        camera->setFlashCommandHook([this](std::uint32_t operation) {
            std::lock_guard lock(operationsMutex);
            operations.push_back(operation);
        });
        manager = std::make_shared<hhw::HHWCameraXUManager>();
        device = std::make_shared<VXHHWDevice>(manager);
        device->setVendor_id(camera->info().vendorId);
        device->setProduct_id(camera->info().productId);
        device->setSerial_number(camera->info().serialNumber);
        device->setLocationID(camera->info().locationId);
        device->setDeviceType(60);
        device->setIsOpen(true);
    }

    void TearDown() override
    {
        view.reset();
        CameraChipViewRig::TearDown();
        device.reset();
        manager.reset();
        camera.reset();
        hhw::setHHWLogSink({});
    }

    std::shared_ptr<VXUpgradeModel> model(const QByteArray& image, const QString& name = QStringLiteral("w110.bin"))
    {
        auto offered = serve(name, image);
        offered->kernel_version = QStringLiteral("1.0.7");
        offered->cur_kern_Ver = QStringLiteral("1.0.6");
        return offered;
    }

    void start(const std::shared_ptr<VXUpgradeModel>& offered, bool repair = false)
    {
        view = makeView<VXHHWUpgradeView>(device);
        view->setFixErrorUpgrade(repair);
        std::thread([this, offered] { view->downloadWithModel(offered); }).join();
    }

    // Whether the module's library wrote a line containing `part`.
    bool logged(const std::string& part)
    {
        std::lock_guard lock(operationsMutex);
        return std::any_of(moduleLines.begin(), moduleLines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    bool readTheFlash()
    {
        std::lock_guard lock(operationsMutex);
        return std::count(operations.begin(), operations.end(), kFlashRead) > 0;
    }

    QString downloaded(const QString& name) const { return downloadFolder() + QLatin1Char('/') + name; }

    // The newest-version notices shown on the main window.
    QList<VXAlertController*> notices() const
    {
        return window.findChildren<VXAlertController*>(Qt::FindDirectChildrenOnly);
    }

    std::unique_ptr<SimHHWCamera> camera;
    QByteArray cameraData;
    std::mutex operationsMutex;
    std::vector<std::uint32_t> operations;
    std::vector<std::string> moduleLines;
    std::shared_ptr<hhw::HHWCameraXUManager> manager;
    std::shared_ptr<VXHHWDevice> device;
    std::unique_ptr<VXHHWUpgradeView> view;
};

// A normal upgrade: the image flashed is the download with the camera's 256 bytes at 0x7000, and
// the patched copy sits next to the download under its own name.
TEST_F(HHWUpgradeView, ANormalUpgradeKeepsTheCamerasOwnDataAt0x7000)
{
    const QByteArray image = pattern(0x7100, 3);
    start(model(image));
    ASSERT_TRUE(runUntil([&] { return (view->progress() > 0 && view->progress() < 100) || view->isFinished(); }));
    screenshot(QStringLiteral("hhw-flashing"), false);
    ASSERT_TRUE(runToEnd(*view));

    QByteArray expected = image;
    expected.replace(0x7000, 0x100, cameraData);
    EXPECT_EQ(camera->flash(0, 0x7100), expected);
    QFile copy(downloaded(QStringLiteral("w110_patched.bin")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), expected);
    QFile download(downloaded(QStringLiteral("w110.bin")));
    ASSERT_TRUE(download.open(QIODevice::ReadOnly));
    EXPECT_EQ(download.readAll(), image) << "the download itself stays as it came";
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kSucceededKey));
    EXPECT_EQ(dismissals, 1);

    // The camera restarts with its new firmware and leaves: no alert of its own follows.
    camera->uvc()->setUnplugged(true);
    watch->remove(device);
    settle();
    EXPECT_EQ(alerts().size(), 1);
    EXPECT_EQ(dismissals, 1);
}

// The download is flashed as it came when the camera's data cannot be had or has no place in it.
TEST_F(HHWUpgradeView, WithoutTheCamerasDataTheDownloadIsFlashedUnchanged)
{
    struct Case {
        const char* name;
        int imageLength;
        std::function<void(SimHHWCamera&)> arrange;
        const char* logged = nullptr; // the module library's line about it
    };
    const Case cases[] = {
        {"an image shorter than 0x7100", 0x70FF, [](SimHHWCamera&) {}},
        {"a flash read that gives nothing", 0x7100, [](SimHHWCamera& c) { c.setFlashReadLimit(0); }},
        // The first packet came, the second failed: what was read is not put into the image.
        {"a flash read that fails after its first packet", 0x7100,
         [](SimHHWCamera& c) { c.setFlashReadFailingFrom(firmware::kHHWKeptRegionAddress + 64); },
         "readFlash failed at addr:0x00007040"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAlerts();
        view.reset();
        camera->setFlashReadLimit(std::nullopt);
        camera->setFlashReadFailingFrom(std::nullopt);
        camera->uvc()->failRequest(3, 2, platform::uvcrequest::kGetCur, false);
        camera->loadFlash(0, QByteArray(0x8000, '\xFF'));
        camera->loadFlash(firmware::kHHWKeptRegionAddress, cameraData);
        c.arrange(*camera);
        const QByteArray image = pattern(c.imageLength, ++round);
        const QString name = QStringLiteral("w110-%1.bin").arg(round);
        start(model(image, name));
        ASSERT_TRUE(runToEnd(*view));
        ASSERT_NE(onlyAlert(), nullptr);
        EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kSucceededKey))
            << view->failureReason().toStdString();
        EXPECT_EQ(camera->flash(0, static_cast<std::uint32_t>(image.size())), image);
        EXPECT_FALSE(QFile::exists(downloaded(QStringLiteral("w110-%1_patched.bin").arg(round))));
        if (c.logged) EXPECT_TRUE(logged(c.logged));
    }
}

// A patched copy that cannot be written fails the run before anything is erased.
TEST_F(HHWUpgradeView, ACopyThatCannotBeWrittenFailsBeforeTheErase)
{
    ASSERT_TRUE(QDir().mkpath(downloaded(QStringLiteral("w110_patched.bin"))));
    start(model(pattern(0x7100, 5)));
    ASSERT_TRUE(runToEnd(*view));
    ASSERT_NE(onlyAlert(), nullptr);
    // The failure says what to do next, whichever step failed (not that the upgrade could not start).
    EXPECT_EQ(alertHeadline(onlyAlert()), QStringLiteral("Upgrade failed, Unplug the device and plug it in again."));
    EXPECT_TRUE(alertReason(onlyAlert()).contains(QLatin1String("the patched image cannot be written")))
        << alertReason(onlyAlert()).toStdString();
    EXPECT_EQ(camera->erases(), 0);
}

// The repair upgrade reads nothing from the camera, flashes the download as it came and ends
// with the note to plug the camera in again; its failure says to reconnect it.
TEST_F(HHWUpgradeView, TheRepairUpgradeFlashesTheDownloadAndSaysToPlugTheCameraInAgain)
{
    device->setDeviceType(61);
    const QByteArray image = pattern(0x7100, 7);
    start(model(image), true);
    ASSERT_TRUE(runToEnd(*view));
    EXPECT_FALSE(readTheFlash());
    EXPECT_EQ(camera->flash(0, 0x7100), image);
    EXPECT_FALSE(QFile::exists(downloaded(QStringLiteral("w110_patched.bin"))));
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(alertHeadline(onlyAlert()),
              text(VXUpgradeView::kSucceededKey) + QStringLiteral(", ") + text("PlugBackReactivate"));
    screenshot(QStringLiteral("hhw-repair-success"));

    // A module that does not take the image.
    clearAlerts();
    view.reset();
    camera->setBusyReadsAfterChunk(-1);
    start(model(image), true);
    ASSERT_TRUE(runToEnd(*view));
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(alertHeadline(onlyAlert()),
              text(VXUpgradeView::kFailedKey) + QStringLiteral(", ") + text("RePlugDeviceTrayAgain"));
    EXPECT_EQ(dismissals, 1);
    screenshot(QStringLiteral("hhw-repair-failure"));
}

// The same version outside development mode: nothing is downloaded or flashed, and the window
// ends with the newest-version notice instead of its own alerts.
TEST_F(HHWUpgradeView, TheSameVersionEndsWithTheNewestVersionNotice)
{
    auto offered = model(pattern(0x7100, 9));
    offered->cur_kern_Ver = offered->kernel_version;
    start(offered);
    ASSERT_TRUE(runUntil([&] { return view->isFinished() && !notices().isEmpty(); }));
    settle();
    EXPECT_EQ(server.requestCount(QStringLiteral("/fw/w110.bin")), 0);
    EXPECT_EQ(camera->erases(), 0);
    EXPECT_FALSE(readTheFlash());
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(inhibitor->held(), 0);
    EXPECT_TRUE(alerts().isEmpty());
    ASSERT_EQ(notices().size(), 1);
    EXPECT_EQ(notices().first()->heading(), text("Notice"));
    EXPECT_EQ(notices().first()->content(), text("LatestVersion"));
    EXPECT_EQ(notices().first()->buttonTitles(), QStringList{text("Iknow")});
    screenshot(QStringLiteral("hhw-latest-version"));
}

// In development mode the kernel URL is a local path and the versions are not compared.
TEST_F(HHWUpgradeView, DevelopmentModeTakesALocalFileWhateverTheVersions)
{
    const QByteArray image = pattern(0x7100, 11);
    const QString local = sandbox.path(QStringLiteral("local-w110.bin"));
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();
    auto offered = std::make_shared<VXUpgradeModel>();
    offered->kernel_url = local;
    offered->kernel_md5 = QStringLiteral("ffffffffffffffffffffffffffffffff");
    offered->kernel_version = offered->cur_kern_Ver = QStringLiteral("1.0.6");
    view = makeView<VXHHWUpgradeView>(device);
    VXFirmwareDownload::Options options = view->downloadOptions();
    options.developmentMode = true;
    view->setDownloadOptions(options);
    view->downloadWithModel(offered);
    ASSERT_TRUE(runToEnd(*view));
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kSucceededKey)) << view->failureReason().toStdString();
    QByteArray expected = image;
    expected.replace(0x7000, 0x100, cameraData);
    EXPECT_EQ(camera->flash(0, 0x7100), expected);
}

// Failures before the flash and during it: one alert each, and the camera is not erased unless
// the flash had begun.
TEST_F(HHWUpgradeView, FailuresEndWithOneAlert)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<VXUpgradeModel>(HHWUpgradeView&)> arrange;
        const char* headline; // the text of the alert's first line
        const char* reason;
        bool erased;
    };
    const QString runFailure = text(VXUpgradeView::kFailedKey) + QStringLiteral(", ") + text("RePlugDeviceTrayAgain");
    const Case cases[] = {
        {"file not on the server", [](HHWUpgradeView& t) { return t.missingFile(QStringLiteral("w110.bin")); },
         VXUpgradeView::kFailedKey, "404", false},
        {"wrong MD5",
         [](HHWUpgradeView& t) {
             auto offered = t.model(pattern(0x7100, 1));
             offered->kernel_md5 = QStringLiteral("00112233445566778899aabbccddeeff");
             return offered;
         },
         VXUpgradeView::kFailedKey, "MD5", false},
        {"a file cut short",
         [](HHWUpgradeView& t) {
             auto offered = t.model(pattern(0x7100, 1));
             t.server.route("GET", QStringLiteral("/fw/w110.bin"),
                            testsupport::TestHttpServer::Response::with(200, pattern(0x100, 1)));
             return offered;
         },
         VXUpgradeView::kFailedKey, "MD5", false},
        {"the camera gone before the flash",
         [](HHWUpgradeView& t) {
             t.bus->removeDevice(kLocation);
             return t.model(pattern(0x7100, 1));
         },
         nullptr, "the camera cannot be opened", false},
        // Nothing on the flash selector answers: the read gives nothing, the download goes in
        // unchanged and its write fails at its first status read; no success is told.
        {"the module's flash cannot be read at all",
         [](HHWUpgradeView& t) {
             t.camera->plugInto(t.bus); // back after the case before
             t.camera->uvc()->failRequest(3, 2, platform::uvcrequest::kGetCur);
             return t.model(pattern(0x7100, 1));
         },
         nullptr, "the module did not take the image", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAlerts();
        view.reset();
        server.clearRoutes();
        camera->uvc()->failRequest(3, 2, platform::uvcrequest::kGetCur, false);
        QDir(downloadFolder()).removeRecursively();
        auto offered = c.arrange(*this);
        offered->kernel_version = QStringLiteral("1.0.7");
        offered->cur_kern_Ver = QStringLiteral("1.0.6");
        start(offered);
        ASSERT_TRUE(runToEnd(*view));
        EXPECT_EQ(dismissals, 1);
        VXMirraAlertView* alert = onlyAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alertHeadline(alert), c.headline ? text(c.headline) : runFailure);
        EXPECT_TRUE(alertReason(alert).contains(QLatin1String(c.reason))) << alertReason(alert).toStdString();
        EXPECT_EQ(camera->erases() > 0, c.erased);
    }
}

// The camera removed while its image goes in: the run fails, once.
TEST_F(HHWUpgradeView, TheCameraRemovedBeforeSuccessFails)
{
    std::atomic_bool unplugged{false};
    std::atomic_int starts{0};
    camera->setFlashCommandHook([&](std::uint32_t operation) {
        // The cable goes as the second chunk starts.
        if (operation == kWriteStart && ++starts == 2 && !unplugged.exchange(true)) camera->uvc()->setUnplugged(true);
    });
    start(model(pattern(0x7100, 13)));
    ASSERT_TRUE(runUntil([&] { return unplugged.load() || view->isFinished(); }));
    watch->remove(device);
    ASSERT_TRUE(runToEnd(*view));
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(alertHeadline(onlyAlert()),
              text(VXUpgradeView::kFailedKey) + QStringLiteral(", ") + text("RePlugDeviceTrayAgain"));
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(camera->writeEnds(), 0);
}

TEST_F(HHWUpgradeView, TheWindowsFilesLiveInTheApplicationsCacheFolderAndItsProgressIsTruncated)
{
    VXHHWUpgradeView fresh(nullptr, engine);
    EXPECT_EQ(fresh.downloadOptions().folder, FileTools::projectCachePath());
    EXPECT_EQ(firmware::hhwProgressPercent(0.376F), 37);
    EXPECT_EQ(firmware::hhwProgressPercent(1.0F), 100);
    EXPECT_EQ(firmware::hhwPatchedPath(QStringLiteral("/cache/w110.bin")), QStringLiteral("/cache/w110_patched.bin"));
    EXPECT_EQ(firmware::hhwPatchedPath(QStringLiteral("/cache/w110")), QStringLiteral("/cache/w110_patched"));
    EXPECT_EQ(firmware::hhwPatchedPath(QStringLiteral("/cache/w110.v2.bin")),
              QStringLiteral("/cache/w110.v2_patched.bin"));
}

} // namespace
