// The upgrade windows of the cameras driven by VXKJ1Device, end to end: the firmware description
// chooses the images, they are fetched from the loopback server (or taken from Downloads), and the
// run writes them into the simulated camera over its HID reports and its serial port.

#include "../upgrade/UpgradeFixture.h"
#include "devices/conference/ConferenceCamera.h"

#include "cloud/http/VXNetworkConfiguration.h"
#include "cloud/http/VXNetworkManager.h"
#include "devices/report/Report7.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/conference/VXKJ1ProUpgradeView.h"
#include "pages/conference/VXKJ1UpgradeView.h"
#include "pages/conference/VXQLXUpgradeView.h"
#include "platform/serial/SimSerialPortList.h"
#include "support/server/TestHttpServer.h"
#include "support/sim/report/TestBytes.h"
#include "widgets/Screenshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

#include <algorithm>
#include <thread>

namespace {

using firmwaretest::Camera;
using firmwaretest::md5Of;
using testsupport::TestHttpServer;

constexpr auto kQlxCrc = conference::ecp::Crc8Kind::Poly07;

// A camera of one type, the loopback server with the images, and the window under test.
class ViewWorld : public upgradetest::UpgradeFixture {
public:
    explicit ViewWorld(std::uint64_t type, conference::ecp::Crc8Kind crc = conference::ecp::Crc8Kind::Maxim)
        : camera(type, crc)
    {
        EXPECT_TRUE(server.start());
    }

    // An image served at /fw/<name>; its URL.
    QString serve(const QString& name, const QByteArray& bytes)
    {
        server.route("GET", QStringLiteral("/fw/") + name, TestHttpServer::Response::with(200, bytes));
        return server.url(QStringLiteral("/fw/") + name).toString();
    }
    QString downloads() { return sandbox.path(QStringLiteral("Downloads")); }

    // The window's set-up as the upgrade overlay does it, with the test's folder, server and port.
    template <class View>
    void prepare(View& view, bool developmentMode = false)
    {
        view.setDevice(camera.world.record);
        // The camera's serial port is in the platform's port list at the camera's USB location,
        // where the run looks for it.
        if (!portListed) {
            camera.world.world.serial->plugTty(
                camera.portPath, platform::SerialPortUsbDevice{.locationId = camera.world.record->locationID()});
            portListed = true;
        }
        VXFirmwareDownload::Options options = view.downloadOptions();
        options.folder = downloads();
        options.testEnvironment = true;
        options.developmentMode = developmentMode;
        options.session = std::make_shared<VXNetworkManager>(VXNetworkConfiguration{});
        options.maximumBytes = 64 * 1024;
        view.setDownloadOptions(options);
        QObject::connect(view.progressBar(), &QProgressBar::valueChanged, [this](int value) { bar.push_back(value); });
    }
    // The overlay hands the model over on another thread.
    static void hand(VXUpgradeView& view, const VXUpgradeModel& model)
    {
        auto shared = std::make_shared<VXUpgradeModel>(model);
        std::thread([&view, shared] { view.downloadWithModel(shared); }).join();
    }
    bool ended() { return dismissals > 0; }
    bool runToEnd()
    {
        return camera.runTo([this] { return ended(); });
    }
    // Lets the run go until the window waits for the camera's return, then restarts the camera
    // as itself with a new version.
    bool restartWhenWaiting(VXUpgradeView& view)
    {
        const QString waiting = VXLanguageManager::manager().localStringbyKey(QStringLiteral("UpgradePhaseAttach"));
        if (!camera.runTo([&] { return ended() || view.phaseText() == waiting; }) || ended()) return false;
        camera.restart(camera.world.device->identity());
        return true;
    }
    QString headline()
    {
        const auto shown = alerts();
        return shown.isEmpty() ? QString() : alertHeadline(shown.first());
    }
    std::vector<QString> requestedPaths() const
    {
        std::vector<QString> paths;
        for (const auto& request : server.requests()) paths.push_back(request.path);
        return paths;
    }
    // The bar's values before the run's first report (30, 25 or 33 and above).
    std::vector<int> downloadBand(int runStart) const
    {
        std::vector<int> band;
        for (int value : bar) {
            if (value >= runStart) break;
            band.push_back(value);
        }
        return band;
    }
    int firstAtLeast(int value) const
    {
        const auto found = std::find_if(bar.begin(), bar.end(), [value](int seen) { return seen >= value; });
        return found == bar.end() ? -1 : *found;
    }
    std::vector<QString> serialNames() const
    {
        std::vector<QString> names;
        for (const auto& file : camera.serial.files()) names.push_back(file.name);
        return names;
    }

    Camera camera;
    TestHttpServer server;
    bool portListed = false;
    std::vector<int> bar;
};

// A QLX-family description of the images `names` ("kernel…", "vendor…", "dtb…", "mcu…") served by
// the world's server; `bytes` receives what each holds.
VXUpgradeModel qlxModel(ViewWorld& world, const std::vector<const char*>& names, std::vector<QByteArray>* bytes)
{
    VXUpgradeModel model;
    model.kernel_version = model.cur_kern_Ver = QStringLiteral("1.0.0"); // versions are not looked at
    for (std::size_t i = 0; i < names.size(); ++i) {
        bytes->push_back(sim::patternBytes(1000, static_cast<int>(i) + 1));
        const QString url = world.serve(QString::fromLatin1(names[i]), bytes->back());
        const QString md5 = md5Of(bytes->back()).toUpper();
        const QString name = QString::fromLatin1(names[i]);
        if (name.startsWith(QLatin1String("kernel"))) std::tie(model.kernel_url, model.kernel_md5) = std::tie(url, md5);
        if (name.startsWith(QLatin1String("vendor"))) std::tie(model.vendor_url, model.vendor_md5) = std::tie(url, md5);
        if (name.startsWith(QLatin1String("dtb"))) std::tie(model.DTB_url, model.DTB_md5) = std::tie(url, md5);
        if (name.startsWith(QLatin1String("mcu"))) std::tie(model.mcu_url, model.mcu_md5) = std::tie(url, md5);
    }
    return model;
}

// Each QLX-family type writes every image of its list, fetched one after the other, whatever the
// versions say; the downloads fill the bar by the images handed on before each.
TEST(ConferenceUpgradeViews, QlxWritesEveryImageOfItsTypeInTurn)
{
    struct Case {
        std::uint64_t type;
        std::vector<const char*> images; // served names, in the order they must be fetched
        int top;                         // the bar at the end of the downloads
    };
    const Case cases[] = {
        {14, {"kernel.img"}, 10},
        {25, {"kernel.img", "vendor.img"}, 10},
        {33, {"kernel.img", "vendor.img", "dtb.img"}, 20},
        {34, {"kernel.img", "vendor.img", "mcu.img"}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ViewWorld world(c.type, kQlxCrc);
        world.camera.world.device->scriptReplies(3, 5, {report::report7Set(3, 2, sim::bytesOf({5}))});
        std::vector<QByteArray> bytes;
        const VXUpgradeModel model = qlxModel(world, c.images, &bytes);
        VXQLXUpgradeView view(nullptr, world.camera.world.engine);
        world.prepare(view);
        ViewWorld::hand(view, model);
        ASSERT_TRUE(world.restartWhenWaiting(view)) << view.failureReason().toStdString();
        ASSERT_TRUE(world.runToEnd());
        upgradetest::UpgradeFixture::settle();

        EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kSucceededKey))
            << view.failureReason().toStdString();
        std::vector<QString> expectedRequests;
        for (const char* name : c.images) expectedRequests.push_back(QStringLiteral("/fw/") + QLatin1String(name));
        EXPECT_EQ(world.requestedPaths(), expectedRequests);
        // Every image reached the camera, each with its digest file on the Y480 and the QLX camera.
        std::vector<QString> images;
        for (const QString& name : world.serialNames())
            if (!name.endsWith(QLatin1String(".md5.txt"))) images.push_back(name);
        ASSERT_EQ(images.size(), c.images.size());
        EXPECT_EQ(world.camera.serial.files().front().bytes, bytes.front());
        const std::vector<int> band = world.downloadBand(30);
        ASSERT_FALSE(band.empty());
        EXPECT_EQ(*std::max_element(band.begin(), band.end()), c.top);
        EXPECT_EQ(view.progress(), 100);
    }
}

// The Roomorb takes the images whose version differs, the dongle's first; nothing newer ends at
// once with "LatestVersion", with nothing fetched and nothing written.
TEST(ConferenceUpgradeViews, Kj1ChoosesItsImagesByTheirVersions)
{
    struct Case {
        const char* name;
        bool dongle;
        bool camera;
    };
    const Case cases[] = {
        {"both newer", true, true},
        {"the dongle's only: done at the dongle's end, no restart", true, false},
        {"the camera's only", false, true},
        {"neither", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewWorld world(28);
        const QByteArray dongle = sim::patternBytes(100, 9);
        const QByteArray image = sim::patternBytes(1000, 3);
        VXUpgradeModel model;
        model.bt_url = world.serve(QStringLiteral("dongle.bin"), dongle);
        model.bt_md5 = md5Of(dongle);
        model.kernel_url = world.serve(QStringLiteral("camera.bin"), image);
        model.kernel_md5 = md5Of(image);
        model.cur_bt_Ver = QStringLiteral("1.0.0");
        model.bt_version = c.dongle ? QStringLiteral("1.0.1") : model.cur_bt_Ver;
        model.cur_kern_Ver = QStringLiteral("1.0.0/1.0.0");
        model.kernel_version = c.camera ? QStringLiteral("2.0.0/1.0.0") : model.cur_kern_Ver;

        VXKJ1UpgradeView view(nullptr, world.camera.world.engine);
        world.prepare(view);
        ViewWorld::hand(view, model);
        if (c.camera) {
            ASSERT_TRUE(world.restartWhenWaiting(view)) << view.failureReason().toStdString();
        }
        ASSERT_TRUE(world.runToEnd());
        upgradetest::UpgradeFixture::settle();

        EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(
                                        c.dongle || c.camera ? VXUpgradeView::kSucceededKey : "LatestVersion"))
            << view.failureReason().toStdString();
        std::vector<QString> fetched;
        if (c.dongle) fetched.push_back(QStringLiteral("/fw/dongle.bin"));
        if (c.camera) fetched.push_back(QStringLiteral("/fw/camera.bin"));
        EXPECT_EQ(world.requestedPaths(), fetched);
        EXPECT_EQ(world.camera.world.device->dongleFile().bytes(), c.dongle ? dongle : QByteArray());
        EXPECT_EQ(world.camera.serial.files().size(), c.camera ? 1u : 0u);
        if (c.camera) {
            EXPECT_EQ(world.camera.serial.files().front().bytes, image);
            // The camera image's download fills the bar to 25, the dongle's shows nothing.
            EXPECT_EQ(world.firstAtLeast(25), 25);
        }
        if (!c.dongle && !c.camera) {
            EXPECT_TRUE(world.camera.world.device->announcements().empty());
        }
    }
}

// The Roomorb Pro: equal versions end with "LatestVersion"; a newer image reaches the camera as
// "update.zip", and one already in Downloads with the expected MD5, in either letter case, is
// not fetched again.
TEST(ConferenceUpgradeViews, Kj1ProSendsItsImageAsUpdateZipWhenItsVersionDiffers)
{
    struct Case {
        const char* name;
        bool newer;
        bool inDownloads;
        bool upperCaseMd5;
    };
    const Case cases[] = {
        {"equal versions", false, false, false},
        {"fetched", true, false, false},
        {"in Downloads, lower-case MD5", true, true, false},
        {"in Downloads, upper-case MD5", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewWorld world(29);
        const QByteArray image = sim::patternBytes(1500, 4);
        VXUpgradeModel model;
        model.kernel_url = world.serve(QStringLiteral("roomorb-pro-2.0.bin"), image);
        model.kernel_md5 = c.upperCaseMd5 ? md5Of(image).toUpper() : md5Of(image);
        model.cur_kern_Ver = QStringLiteral("1.0.0/1.0.0");
        model.kernel_version = c.newer ? QStringLiteral("2.0.0/1.0.0") : model.cur_kern_Ver;
        if (c.inDownloads) {
            QDir().mkpath(world.downloads());
            QFile cached(world.downloads() + QStringLiteral("/roomorb-pro-2.0.bin"));
            ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
            cached.write(image);
        }

        VXKJ1ProUpgradeView view(nullptr, world.camera.world.engine);
        world.prepare(view);
        ViewWorld::hand(view, model);
        if (c.newer) {
            ASSERT_TRUE(world.restartWhenWaiting(view)) << view.failureReason().toStdString();
        }
        ASSERT_TRUE(world.runToEnd());
        upgradetest::UpgradeFixture::settle();

        EXPECT_EQ(world.headline(),
                  upgradetest::UpgradeFixture::text(c.newer ? VXUpgradeView::kSucceededKey : "LatestVersion"))
            << view.failureReason().toStdString();
        EXPECT_EQ(world.server.requests().size(), c.newer && !c.inDownloads ? 1u : 0u);
        ASSERT_EQ(world.camera.serial.files().size(), c.newer ? 1u : 0u);
        if (c.newer) {
            EXPECT_EQ(world.camera.serial.files().front().name, QStringLiteral("update.zip"));
            EXPECT_EQ(world.camera.serial.files().front().bytes, image);
            EXPECT_EQ(world.firstAtLeast(33), 33); // the download fills the bar to 33
            // Nothing in Downloads was renamed for the camera.
            EXPECT_TRUE(QFileInfo::exists(world.downloads() + QStringLiteral("/roomorb-pro-2.0.bin")));
            EXPECT_FALSE(QFileInfo::exists(world.downloads() + QStringLiteral("/update.zip")));
        }
    }
}

// Each kind of end of an image over the camera's serial port, told by what happened: the camera
// pulled out (its port hangs up) with its removal heard before the transfer fails or only after the
// window's end, a camera gone silent, one answering nonsense, one that reports an error.
TEST(ConferenceUpgradeViews, EachEndOverTheSerialPortIsToldByWhatHappened)
{
    using Fault = sim::SimEcpPort::Fault;
    enum class Removal { None, Ahead, Behind };
    struct Case {
        const char* name;
        Fault fault;
        Removal removal;
        bool reportsError;
        const char* sentence;
    };
    const Case cases[] = {
        {"pulled out, its removal heard first", Fault::HangUp, Removal::Ahead, false, "UpgradeFailedDeviceGone"},
        {"pulled out, its removal heard after the end", Fault::HangUp, Removal::Behind, false,
         "UpgradeFailedDeviceGone"},
        {"silent", Fault::Silent, Removal::None, false, "UpgradeFailedNoAnswer"},
        {"answering nonsense", Fault::Garbage, Removal::None, false, "UpgradeFailedNoAnswer"},
        {"reporting an error", Fault::None, Removal::None, true, "UpgradeFailedRejected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewWorld world(29);
        const QByteArray image = sim::patternBytes(1500, 4);
        VXUpgradeModel model;
        model.kernel_url = world.serve(QStringLiteral("roomorb-pro-2.0.bin"), image);
        model.kernel_md5 = md5Of(image);
        model.kernel_version = QStringLiteral("2.0.0/1.0.0"); // the camera runs 1.0.0/1.0.0
        model.cur_kern_Ver = QStringLiteral("1.0.0/1.0.0");
        if (c.fault != Fault::None) world.camera.serial.faultAfterBytes(700, c.fault);
        if (c.reportsError) world.camera.serial.answerFinishWith(8);
        world.camera.world.removals->hold(c.removal == Removal::Behind);

        VXKJ1ProUpgradeView view(nullptr, world.camera.world.engine);
        world.prepare(view);
        ViewWorld::hand(view, model);
        if (c.fault == Fault::HangUp) {
            ASSERT_TRUE(world.camera.runTo([&] { return world.camera.serial.struck() || world.ended(); }));
            world.camera.world.unplug(); // the camera leaves with its port
        }
        // The transfer's waits are woken by the port's thread: time passes a second at a time.
        ASSERT_TRUE(world.camera.world.runUntil([&] {
            world.camera.world.world.clock->advanceMs(1000);
            return world.ended();
        }));
        world.camera.world.removals->release();
        upgradetest::UpgradeFixture::settle();
        ASSERT_EQ(world.alerts().size(), 1);
        EXPECT_EQ(upgradetest::UpgradeFixture::alertSentence(world.alerts().first()),
                  upgradetest::UpgradeFixture::text(c.sentence))
            << view.failureReason().toStdString();
    }
}

// A download that fails, however, ends the upgrade before anything reaches the camera, and leaves
// no file behind.
TEST(ConferenceUpgradeViews, AFailedDownloadWritesNothingToTheCamera)
{
    struct Case {
        const char* name;
        TestHttpServer::Response response;
        const char* reason;
    };
    const QByteArray image = sim::patternBytes(1500, 5);
    TestHttpServer::Response cut = TestHttpServer::Response::with(200, image);
    cut.dropConnection = true;
    const Case cases[] = {
        {"a wrong MD5", TestHttpServer::Response::with(200, sim::patternBytes(1500, 6)), "MD5"},
        {"cut short", cut, ""},
        {"not found", TestHttpServer::Response::with(404, "no such file"), "404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool pro : {false, true}) {
            ViewWorld world(pro ? 29 : 28);
            world.server.route("GET", QStringLiteral("/fw/camera.bin"), c.response);
            VXUpgradeModel model;
            model.kernel_url = world.server.url(QStringLiteral("/fw/camera.bin")).toString();
            model.kernel_md5 = md5Of(image);
            model.bt_version = model.cur_bt_Ver = QStringLiteral("1.0");
            model.cur_kern_Ver = QStringLiteral("1.0.0/1.0.0");
            model.kernel_version = QStringLiteral("2.0.0/1.0.0");
            std::unique_ptr<VXUpgradeView> view;
            if (pro) {
                view = std::make_unique<VXKJ1ProUpgradeView>(nullptr, world.camera.world.engine);
            } else {
                view = std::make_unique<VXKJ1UpgradeView>(nullptr, world.camera.world.engine);
            }
            world.prepare(*view);
            ViewWorld::hand(*view, model);
            ASSERT_TRUE(world.runToEnd());
            upgradetest::UpgradeFixture::settle();

            EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kFailedKey));
            EXPECT_TRUE(view->failureReason().contains(QLatin1String(c.reason))) << view->failureReason().toStdString();
            EXPECT_TRUE(world.camera.world.device->announcements().empty());
            EXPECT_TRUE(world.camera.serial.files().empty());
            EXPECT_EQ(world.camera.world.engine->activeRuns(), 0);
            EXPECT_TRUE(QDir(world.downloads()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        }
    }
}

// The camera's own removal while its images download ends the upgrade; another camera's does not.
TEST(ConferenceUpgradeViews, TheCamerasRemovalDuringTheDownloadsEndsTheUpgrade)
{
    ViewWorld world(34, kQlxCrc);
    // The kernel's download starts and then waits: the camera leaves while it is under way.
    TestHttpServer::Response stalled = TestHttpServer::Response::with(200, sim::patternBytes(512, 7));
    stalled.stall = true;
    world.server.route("GET", QStringLiteral("/fw/kernel.img"), stalled);
    VXUpgradeModel model;
    model.kernel_url = world.server.url(QStringLiteral("/fw/kernel.img")).toString();
    model.kernel_md5 = md5Of("anything");
    VXQLXUpgradeView view(nullptr, world.camera.world.engine);
    world.prepare(view);
    ViewWorld::hand(view, model);
    ASSERT_TRUE(world.camera.runTo([&] { return world.server.requestCount(QStringLiteral("/fw/kernel.img")) > 0; }));
    upgradetest::UpgradeFixture::settle();
    widgettest::saveScreenshot(view.grab().toImage(), QStringLiteral("conference/qlx-upgrade-downloading"));
    EXPECT_FALSE(world.ended());

    world.camera.world.unplug();
    ASSERT_TRUE(world.runToEnd());
    upgradetest::UpgradeFixture::settle();
    EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kFailedKey));
    EXPECT_TRUE(view.failureReason().contains(QLatin1String("removed"))) << view.failureReason().toStdString();
    EXPECT_EQ(world.camera.world.engine->activeRuns(), 0);
    EXPECT_TRUE(world.camera.world.device->announcements().empty());
}

// Development mode takes the model's URLs as local files: the ones present are written, with no
// version compared; none present fails after a second.
TEST(ConferenceUpgradeViews, DevelopmentModeWritesTheLocalFilesThatExist)
{
    struct Case {
        const char* name;
        bool dongle;
        bool camera;
    };
    const Case cases[] = {
        {"both", true, true},
        {"the camera's only", false, true},
        {"none", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewWorld world(28);
        const QByteArray dongle = sim::patternBytes(100, 1);
        const QByteArray image = sim::patternBytes(1000, 2);
        VXUpgradeModel model; // versions equal: development mode does not look at them
        model.bt_url = c.dongle ? world.camera.files.write(dongle) : world.camera.files.missing();
        model.kernel_url = c.camera ? world.camera.files.write(image) : world.camera.files.missing();
        model.bt_md5 = model.kernel_md5 = md5Of("not these files");

        VXKJ1UpgradeView view(nullptr, world.camera.world.engine);
        world.prepare(view, true);
        ViewWorld::hand(view, model);
        if (!c.dongle && !c.camera) {
            upgradetest::UpgradeFixture::settle();
            world.camera.world.world.clock->advanceMs(999);
            upgradetest::UpgradeFixture::settle();
            EXPECT_FALSE(world.ended()) << "the failure waits a second";
            world.camera.world.world.clock->advanceMs(1);
            ASSERT_TRUE(world.camera.world.runUntil([&] { return world.ended(); }));
            upgradetest::UpgradeFixture::settle();
            EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kFailedKey));
            EXPECT_TRUE(world.camera.world.device->announcements().empty());
            continue;
        }
        ASSERT_TRUE(world.restartWhenWaiting(view)) << view.failureReason().toStdString();
        ASSERT_TRUE(world.runToEnd());
        upgradetest::UpgradeFixture::settle();
        EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kSucceededKey))
            << view.failureReason().toStdString();
        EXPECT_EQ(world.camera.world.device->dongleFile().bytes(), c.dongle ? dongle : QByteArray());
        ASSERT_EQ(world.camera.serial.files().size(), 1u);
        EXPECT_EQ(world.camera.serial.files().front().bytes, image);
        EXPECT_TRUE(world.server.requests().empty());
    }
}

// While the camera restarts the bar climbs by the second (a quarter point on the Roomorb), up to
// 99, until the camera is back.
TEST(ConferenceUpgradeViews, TheBarClimbsWhileTheCameraRestarts)
{
    ViewWorld world(28);
    const QByteArray image = sim::patternBytes(1000, 8);
    VXUpgradeModel model;
    model.bt_version = model.cur_bt_Ver = QStringLiteral("1.0");
    model.kernel_url = world.serve(QStringLiteral("camera.bin"), image);
    model.kernel_md5 = md5Of(image);
    model.cur_kern_Ver = QStringLiteral("1.0.0/1.0.0");
    model.kernel_version = QStringLiteral("2.0.0/1.0.0");
    VXKJ1UpgradeView view(nullptr, world.camera.world.engine);
    world.prepare(view);
    ViewWorld::hand(view, model);
    const QString waiting = VXLanguageManager::manager().localStringbyKey(QStringLiteral("UpgradePhaseAttach"));
    ASSERT_TRUE(world.camera.runTo([&] { return world.ended() || view.phaseText() == waiting; }));
    ASSERT_FALSE(world.ended()) << view.failureReason().toStdString();
    upgradetest::UpgradeFixture::settle();
    EXPECT_EQ(view.progress(), 75);

    world.camera.world.advance(20000, 1000);
    upgradetest::UpgradeFixture::settle();
    EXPECT_EQ(view.progress(), 80);
    widgettest::saveScreenshot(view.grab().toImage(), QStringLiteral("conference/kj1-upgrade-restarting"));
    world.camera.world.advance(200000, 1000);
    upgradetest::UpgradeFixture::settle();
    EXPECT_EQ(view.progress(), 99);

    world.camera.restart(world.camera.world.device->identity());
    ASSERT_TRUE(world.runToEnd());
    upgradetest::UpgradeFixture::settle();
    EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kSucceededKey))
        << view.failureReason().toStdString();
}

// While a QLX-family camera restarts after flashing, the bar climbs a tenth of a point a second
// from 90; the W340Pro 4K's, whose return is awaited for only about 15 s, shows 99 from the first
// second.
TEST(ConferenceUpgradeViews, TheQlxBarWhileTheCameraRestarts)
{
    struct Case {
        std::uint64_t type;
        std::vector<const char*> images;
        int afterOneSecond;
        int afterElevenSeconds;
    };
    const Case cases[] = {
        {25, {"kernel.img", "vendor.img"}, 99, 99},
        {33, {"kernel.img", "vendor.img", "dtb.img"}, 90, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ViewWorld world(c.type, kQlxCrc);
        world.camera.world.device->scriptReplies(3, 5, {report::report7Set(3, 2, sim::bytesOf({5}))});
        std::vector<QByteArray> bytes;
        const VXUpgradeModel model = qlxModel(world, c.images, &bytes);
        VXQLXUpgradeView view(nullptr, world.camera.world.engine);
        world.prepare(view);
        ViewWorld::hand(view, model);
        const QString waiting = VXLanguageManager::manager().localStringbyKey(QStringLiteral("UpgradePhaseAttach"));
        ASSERT_TRUE(world.camera.runTo([&] { return world.ended() || view.phaseText() == waiting; }));
        ASSERT_FALSE(world.ended()) << view.failureReason().toStdString();
        upgradetest::UpgradeFixture::settle();
        EXPECT_EQ(view.progress(), 90);

        world.camera.world.advance(1000, 1000);
        upgradetest::UpgradeFixture::settle();
        EXPECT_EQ(view.progress(), c.afterOneSecond);
        world.camera.world.advance(10000, 1000);
        upgradetest::UpgradeFixture::settle();
        EXPECT_EQ(view.progress(), c.afterElevenSeconds);

        world.camera.restart(world.camera.world.device->identity());
        ASSERT_TRUE(world.runToEnd());
        upgradetest::UpgradeFixture::settle();
        EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kSucceededKey))
            << view.failureReason().toStdString();
    }
}

} // namespace
