// The DOZ760o cameras' upgrade window end to end: the image from the loopback server, the DOZ760o
// flasher on the engine, simulated DOZ760o cameras on the simulated UVC bus (several of them where
// the choice matters), and the window's progress, end and alert.
#include "../webcam/CameraChipViewRig.h"

#include "../../camera/chips/doz760o/Doz760oRig.h"
#include "camera/chips/doz760o/Doz760oBootCode.h"
#include "camera/chips/doz760o/Doz760oCommand.h"
#include "camera/chips/doz760o/Doz760oFlasher.h"
#include "camera/chips/doz760o/Doz760oLibraryLock.h"
#include "camera/chips/doz760o/Doz760oUsbDesc.h"
#include "camera/uvc/UVCUtil.h"
#include "foundation/log/VXLogger.h"
#include "pages/camera/Doz760oUsbUpgradeView.h"
#include "platform/core/ServiceSettings.h"
#include "platform/uvc/UvcTransport.h"
#include "support/Signal.h"
#include "support/StderrCapture.h"
#include "support/sim/doz760o/SimDoz760oCamera.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/button/VXButton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProgressBar>

#include <atomic>
#include <chrono>
#include <string_view>
#include <thread>

namespace {

using doz760otest::imagePlus;
using doz760otest::pattern;
using sim::SimDoz760oCamera;
using webcamviewtest::CameraChipViewRig;

constexpr std::uint32_t kLocation = 0x01120000;
constexpr std::uint32_t kOtherLocation = 0x01130000;
constexpr std::uint16_t kVendorId = 0x328F;
constexpr std::uint16_t kProductId = 0x00A5;

// A descriptor block naming these ids and this serial number.
QByteArray descriptorBlock(const QString& serial, std::uint16_t vendorId = kVendorId,
                           std::uint16_t productId = kProductId)
{
    std::vector<std::uint8_t> block(8192, 0);
    block[2] = 0x01;
    block[4] = 0x20; // 8192
    block[64] = 18;
    block[65] = 1;
    EXPECT_TRUE(doz760o::Fic_UsbDescFlash_SetVid(block, vendorId));
    EXPECT_TRUE(doz760o::Fic_UsbDescFlash_SetPid(block, productId));
    if (!serial.isEmpty()) {
        EXPECT_TRUE(doz760o::Fic_UsbDescFlash_SetUsbSnStr(block, reinterpret_cast<const char16_t*>(serial.utf16())));
    }
    EXPECT_EQ(doz760o::Fic_UsbDescFlash_CheckSet(block), 0);
    return QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
}

class Doz760oUsbUpgradeView : public CameraChipViewRig {
public:
    void SetUp() override
    {
        CameraChipViewRig::SetUp();
        doz760o::setDoz760oLogSink([](doz760o::Doz760oLogChannel, const std::string&) {});
        // The RAM boot code a camera in its boot ROM needs: stand-ins of the right lengths.
        const QString folder = sandbox.path(QStringLiteral("boot"));
        QDir().mkpath(folder);
        for (const doz760o::BootCodeImage& image : doz760o::kBootCodeImages) {
            QFile file(QDir(folder).filePath(doz760o::bootCodeFileName(image)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(doz760otest::syntheticBootCode(image.chip));
        }
        platform::ServiceSettings::instance().setValuesForTesting(
            QJsonObject{{QLatin1String(doz760o::kBootCodeFolderSetting), folder}});
        image = imagePlus(0x7600, 0x0123, {{0x30000, pattern(0x3000, 5)}});
    }

    void TearDown() override
    {
        view.reset();
        releaseCameras();
        CameraChipViewRig::TearDown();
        platform::ServiceSettings::instance().setValuesForTesting({});
        doz760o::setDoz760oLogSink({});
    }

    // Unplugs the simulated cameras and drops the library's device list once the library has ended. A
    // run that failed as its camera left may have let the library's thread go with a request under
    // way (on the virtual clock the limit of its silence passes at once), and that thread reaches
    // both until the request comes back.
    void releaseCameras()
    {
        const doz760o::Doz760oLibraryLock idle;
        cameras.clear();
        UVCUtilReleaseDevices();
    }

    // Holds the write half-way and then the read-back a third of the way (the image's 0x3000 bytes go
    // out and come back in 64-byte packets) until the window has shown that pass. The flasher samples
    // the library's progress and tells the read-back by a value below the last one it saw: a quick
    // pass could otherwise end between two samples, unseen (on a loaded machine the write did), and a
    // read-back held where the write was held would not drop below it. A hold gives up only where the
    // run itself would (runUntil's limit): five seconds were too few on a busy machine.
    void holdEachPassUntilShown(SimDoz760oCamera& camera)
    {
        camera.setCommandObserver([this, written = 0, readBack = 0](const SimDoz760oCamera::Command& command) mutable {
            if (std::string_view(SimDoz760oCamera::selectorName(command.selector)) != "dat_data") return;
            constexpr int kPackets = 0x3000 / 64;
            if (command.request == platform::uvcrequest::kSetCur && ++written == kPackets / 2) (void)writeShown.wait();
            if (command.request == platform::uvcrequest::kGetCur && writeShown.isSet() && ++readBack == kPackets / 3)
                (void)readBackShown.wait();
        });
    }

    // A camera whose firmware runs, with its descriptor block in flash.
    SimDoz760oCamera& plugRunning(std::uint32_t location, const QString& serial)
    {
        SimDoz760oCamera::Options options = SimDoz760oCamera::running(0x760, location);
        options.info = SimDoz760oCamera::deviceInfo(location, kVendorId, kProductId);
        options.info.serialNumber = serial;
        cameras.push_back(std::make_unique<SimDoz760oCamera>(options));
        cameras.back()->flash().load(doz760o::kUsbDescFlashAddress, descriptorBlock(serial));
        cameras.back()->plugInto(bus);
        return *cameras.back();
    }

    SimDoz760oCamera& plugBootRom(std::uint32_t location)
    {
        cameras.push_back(std::make_unique<SimDoz760oCamera>(SimDoz760oCamera::bootRom(0x760, location)));
        cameras.back()->plugInto(bus);
        return *cameras.back();
    }

    static VXUSBDevicePtr record(std::uint32_t location, std::uint16_t vendorId, std::uint16_t productId,
                                 const QString& serial)
    {
        auto device = std::make_shared<VXUSBDevice>();
        device->setVendor_id(vendorId);
        device->setProduct_id(productId);
        device->setLocationID(location);
        device->setSerial_number(serial);
        device->setIsOpen(true);
        return device;
    }

    std::shared_ptr<VXUpgradeModel> model(const QByteArray& bytes)
    {
        auto offered = serve(QStringLiteral("doz760o.bin"), bytes);
        offered->kernel_version = QStringLiteral("1.2.4");
        offered->cur_kern_Ver = QStringLiteral("1.2.3");
        return offered;
    }

    void start(const VXUSBDevicePtr& device, const std::shared_ptr<VXUpgradeModel>& offered)
    {
        view = makeView<::Doz760oUsbUpgradeView>(device);
        QObject::connect(view->progressBar(), &QProgressBar::valueChanged, [this](int value) {
            shownProgress.push_back(value);
            if (value > 0 && value <= 50) writeShown.set();
            if (value > 50 && value < 100) readBackShown.set();
        });
        std::thread([this, offered] { view->downloadWithModel(offered); }).join();
    }

    bool holdsImage(SimDoz760oCamera& camera) { return camera.flash().read(0x30000, 0x3000) == pattern(0x3000, 5); }

    std::vector<std::unique_ptr<SimDoz760oCamera>> cameras;
    QByteArray image;
    std::unique_ptr<::Doz760oUsbUpgradeView> view;
    std::vector<int> shownProgress;
    testsupport::Signal writeShown;
    testsupport::Signal readBackShown;
};

TEST_F(Doz760oUsbUpgradeView, TheDevicesCameraIsWrittenReadBackAndRestarted)
{
    SimDoz760oCamera& other = plugRunning(kOtherLocation, QStringLiteral("SN-7"));
    SimDoz760oCamera& camera = plugRunning(kLocation, QStringLiteral("SN-7"));
    const VXUSBDevicePtr device = record(kLocation, kVendorId, kProductId, QStringLiteral("SN-7"));
    holdEachPassUntilShown(camera);
    start(device, model(image));
    ASSERT_TRUE(runUntil([&] { return (view->progress() > 50 && view->progress() < 100) || view->isFinished(); }));
    screenshot(QStringLiteral("doz760o-read-back"), false);
    ASSERT_TRUE(runToEnd(*view));

    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kSucceededKey)) << view->failureReason().toStdString();
    EXPECT_TRUE(holdsImage(camera));
    EXPECT_EQ(camera.restarts(), 1);
    EXPECT_TRUE(other.flashWrites().empty()) << "the same serial number at another place is another camera";
    EXPECT_EQ(other.restarts(), 0);
    // The write shows 0 to 50, the read-back 50 to 100.
    ASSERT_FALSE(shownProgress.empty());
    EXPECT_TRUE(std::is_sorted(shownProgress.begin(), shownProgress.end()));
    EXPECT_TRUE(std::any_of(shownProgress.begin(), shownProgress.end(), [](int p) { return p > 0 && p <= 50; }));
    EXPECT_TRUE(std::any_of(shownProgress.begin(), shownProgress.end(), [](int p) { return p > 50 && p < 100; }));
    EXPECT_EQ(shownProgress.back(), 100);

    // The camera restarts: its leaving is no failure.
    watch->remove(device);
    settle();
    EXPECT_EQ(alerts().size(), 1);
    EXPECT_EQ(dismissals, 1);
    screenshot(QStringLiteral("doz760o-success"));
}

// Without a sink the run's lines go to the application log with the library's texts: what happened
// (versions, progress, success) at info level, its traces at debug level, nothing at error level in
// a run that succeeds; nothing to standard output, no line end of its own in an entry and no empty
// entry.
TEST_F(Doz760oUsbUpgradeView, TheRunsLinesReachTheLogWithTheirTextsAndLevels)
{
    // The shared logger lives as long as the program: made by an earlier test, it writes into that
    // test's home folder, gone by now. This test's logger writes into this test's home.
    VXLogger::resetSharedLoggerForTesting();
    doz760o::setDoz760oLogSink({});
    // The read-back's lines are written only for the progress the flasher sees of it.
    holdEachPassUntilShown(plugRunning(kLocation, QStringLiteral("SN-7")));
    {
        testsupport::StdoutCapture standardOutput;
        start(record(kLocation, kVendorId, kProductId, QStringLiteral("SN-7")), model(image));
        ASSERT_TRUE(runToEnd(*view));
        ASSERT_NE(onlyAlert(), nullptr);
        EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kSucceededKey));
        EXPECT_EQ(standardOutput.text(), std::string());
    }
    VXLogger::sharedLogger()->flush();
    // Every day's file: the run's clock may have passed midnight while it ran.
    QStringList entries;
    const QDir folder(VXLogger::sharedLogger()->logDirectory());
    for (const QFileInfo& info : folder.entryInfoList(QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        entries += QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    ASSERT_FALSE(entries.isEmpty());
    // "[time] [LEVEL] [file:line] text"
    const auto logged = [&entries](const char* level, const QString& message) {
        return std::any_of(entries.begin(), entries.end(), [&](const QString& entry) {
            return entry.contains(QStringLiteral("[%1]").arg(QLatin1String(level))) &&
                   entry.endsWith(QStringLiteral("] ") + message);
        });
    };
    // What happened at INFO, the traces at DEBUG, and no ERROR of the library's in a run that succeeded.
    EXPECT_TRUE(logged("DEBUG", QStringLiteral("SN-70"))); // the listed camera's serial number, then its index
    EXPECT_TRUE(logged("INFO ", QStringLiteral("Firmware Version:V123.")));
    EXPECT_TRUE(logged("DEBUG", QStringLiteral("TestEnd. ")));
    EXPECT_TRUE(logged("INFO ", QStringLiteral("Upgrade progress = 100%.")));
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const QString& entry) {
        return entry.contains(QLatin1String("[INFO ]")) && entry.contains(QLatin1String("] Verify progress = "));
    }));
    EXPECT_TRUE(logged("INFO ", QStringLiteral("UsbCamera upgrade success. ")));
    for (const QString& entry : entries) {
        EXPECT_FALSE(entry.contains(QLatin1Char('\r'))) << entry.toStdString();
        EXPECT_FALSE(entry.endsWith(QStringLiteral("] "))) << "an empty entry";
        EXPECT_FALSE(entry.contains(QLatin1String("[ERROR] [Doz760o"))) << entry.toStdString();
    }
}

TEST_F(Doz760oUsbUpgradeView, ProgressOfTheTwoPasses)
{
    EXPECT_EQ(firmware::doz760oShownProgress(0.5F, false), 25);
    EXPECT_EQ(firmware::doz760oShownProgress(0.5F, true), 75);
    EXPECT_EQ(firmware::doz760oShownProgress(1.0F, true), 100);
}

// A camera in USB boot mode is the boot-ROM camera at the device's location, whatever is listed
// before it.
TEST_F(Doz760oUsbUpgradeView, BootModeFlashesTheBootCameraAtTheDevicesLocation)
{
    SimDoz760oCamera& running = plugRunning(kOtherLocation, QStringLiteral("SN-1"));
    SimDoz760oCamera& boot = plugBootRom(kLocation);
    const auto [vendorId, productId] = SimDoz760oCamera::bootIdentity(0x760);
    start(record(kLocation, vendorId, productId, QString()), model(image));
    ASSERT_TRUE(runToEnd(*view));
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kSucceededKey)) << view->failureReason().toStdString();
    EXPECT_TRUE(holdsImage(boot));
    EXPECT_TRUE(running.flashWrites().empty());
}

// An installation without the RAM boot code cannot upgrade a camera in its boot ROM: it says so
// before anything is fetched, and the camera is never spoken to. A running camera needs none.
TEST_F(Doz760oUsbUpgradeView, WithoutItsBootCodeABootRomCameraIsToldNotAvailableBeforeAnyDownload)
{
    for (const QJsonObject& settings : {QJsonObject{}, QJsonObject{{QLatin1String(doz760o::kBootCodeFolderSetting),
                                                                    sandbox.path(QStringLiteral("none"))}}}) {
        SCOPED_TRACE(settings.isEmpty() ? "no folder named" : "a folder that is not there");
        clearAlerts();
        view.reset();
        releaseCameras();
        platform::ServiceSettings::instance().setValuesForTesting(settings);
        SimDoz760oCamera& boot = plugBootRom(kLocation);
        const auto [vendorId, productId] = SimDoz760oCamera::bootIdentity(0x760);
        start(record(kLocation, vendorId, productId, QString()), model(image));
        ASSERT_TRUE(runToEnd(*view));
        ASSERT_NE(onlyAlert(), nullptr);
        EXPECT_EQ(alertSentence(onlyAlert()), text("UpgradeFailedNotAvailable")) << view->failureReason().toStdString();
        EXPECT_EQ(server.requestCount(QStringLiteral("/fw/doz760o.bin")), 0) << "nothing is fetched";
        EXPECT_TRUE(boot.flashWrites().empty());
    }
}

TEST_F(Doz760oUsbUpgradeView, FailuresEndWithOneAlertBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<VXUpgradeModel>(Doz760oUsbUpgradeView&)> arrange;
        const char* reason;
        const char* sentence; // what the alert tells under the failure message
    };
    const Case cases[] = {
        {"another serial number at the device's place",
         [](Doz760oUsbUpgradeView& t) {
             t.plugRunning(kLocation, QStringLiteral("SN-8"));
             return t.model(t.image);
         },
         "no listed camera is the device", "UpgradeFailedDeviceGone"},
        {"no camera", [](Doz760oUsbUpgradeView& t) { return t.model(t.image); }, "no DOZ760o camera is listed",
         "UpgradeFailedDeviceGone"},
        {"a file that is no image",
         [](Doz760oUsbUpgradeView& t) {
             t.plugRunning(kLocation, QStringLiteral("SN-7"));
             return t.model(QByteArray("not an image at all"));
         },
         "not a DOZ760o image", "UpgradeFailedImageMismatch"},
        {"an MD5 mismatch",
         [](Doz760oUsbUpgradeView& t) {
             t.plugRunning(kLocation, QStringLiteral("SN-7"));
             auto offered = t.model(t.image);
             offered->kernel_md5 = QStringLiteral("00112233445566778899AABBCCDDEEFF");
             return offered;
         },
         "MD5", "UpgradeFailedImageDamaged"},
        {"a download error",
         [](Doz760oUsbUpgradeView& t) {
             t.plugRunning(kLocation, QStringLiteral("SN-7"));
             auto offered = t.missingFile(QStringLiteral("doz760o.bin"));
             offered->kernel_version = QStringLiteral("2");
             return offered;
         },
         "404", "UpgradeFailedDownload"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAlerts();
        view.reset();
        releaseCameras();
        server.clearRoutes();
        QDir(downloadFolder()).removeRecursively();
        start(record(kLocation, kVendorId, kProductId, QStringLiteral("SN-7")), c.arrange(*this));
        ASSERT_TRUE(runToEnd(*view));
        EXPECT_EQ(dismissals, 1);
        VXMirraAlertView* alert = onlyAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alertHeadline(alert), text(VXUpgradeView::kFailedKey));
        EXPECT_TRUE(alertReason(alert).contains(QLatin1String(c.reason))) << alertReason(alert).toStdString();
        EXPECT_EQ(alertSentence(alert), text(c.sentence));
        for (const auto& camera : cameras) {
            EXPECT_TRUE(camera->flashWrites().empty());
            EXPECT_EQ(camera->restarts(), 0);
        }
    }
}

// The camera stops answering (a failed transfer: result 8) or is unplugged mid-flash: the run
// fails, once, the camera is not told to restart, and the alert tells which of the two it was.
TEST_F(Doz760oUsbUpgradeView, AFlashThatStopsHalfWayFails)
{
    for (const bool unplugged : {false, true}) {
        SCOPED_TRACE(unplugged ? "unplugged" : "stalled");
        clearAlerts();
        view.reset();
        releaseCameras();
        SimDoz760oCamera& camera = plugRunning(kLocation, QStringLiteral("SN-7"));
        const VXUSBDevicePtr device = record(kLocation, kVendorId, kProductId, QStringLiteral("SN-7"));
        camera.setCommandObserver([&camera, unplugged, writes = 0](const SimDoz760oCamera::Command& command) mutable {
            // Half-way through the image's packets.
            if (command.selector == 6 && command.request == 0x01 && ++writes == 64) {
                unplugged ? camera.unplugAt(camera.commandCount() + 1) : camera.stallFrom(camera.commandCount() + 1);
            }
        });
        start(device, model(image));
        if (unplugged) {
            ASSERT_TRUE(runUntil([&] { return view->progress() > 0 || view->isFinished(); }));
            watch->remove(device);
        }
        ASSERT_TRUE(runToEnd(*view));
        ASSERT_NE(onlyAlert(), nullptr);
        EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kFailedKey));
        EXPECT_EQ(alertSentence(onlyAlert()), text(unplugged ? "UpgradeFailedDeviceGone" : "UpgradeFailedNoAnswer"));
        EXPECT_EQ(dismissals, 1);
        EXPECT_EQ(camera.restarts(), 0);
    }
}

TEST_F(Doz760oUsbUpgradeView, TheSameVersionEndsWithTheNewestVersionNotice)
{
    plugRunning(kLocation, QStringLiteral("SN-7"));
    auto offered = model(image);
    offered->cur_kern_Ver = offered->kernel_version;
    start(record(kLocation, kVendorId, kProductId, QStringLiteral("SN-7")), offered);
    ASSERT_TRUE(runUntil([&] {
        return view->isFinished() && !window.findChildren<VXAlertController*>(Qt::FindDirectChildrenOnly).isEmpty();
    }));
    settle();
    EXPECT_EQ(server.requestCount(QStringLiteral("/fw/doz760o.bin")), 0);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(alerts().isEmpty());
    const auto notices = window.findChildren<VXAlertController*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first()->content(), text("LatestVersion"));
    EXPECT_TRUE(cameras.front()->flashWrites().empty());
}

} // namespace
