// The KJ3 conference camera's upgrade window, end to end: the firmware description chooses the
// controllers, their files come from the loopback server (or the cache), and the run writes them
// to the simulated camera's Orbus side on a simulated CDC port of the platform's port list.

#include "../upgrade/UpgradeFixture.h"
#include "devices/update/FlasherWorld.h"
#include "pages/upgrade/FirmwareServer.h"

#include "cloud/http/VXNetworkConfiguration.h"
#include "cloud/http/VXNetworkManager.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/kj3/VXKJ3UpgradeView.h"
#include "support/server/TestHttpServer.h"
#include "support/sim/kj3/SimKJ3Camera.h"
#include "support/sim/kj3/SimOrbusCamera.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/TestBytes.h"
#include "widgets/Screenshot.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProgressBar>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <thread>

namespace {

using sim::SimOrbusCamera;
using testsupport::TestHttpServer;

constexpr char kSerial[] = "KJ3-0042";

QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

sim::SimIdentity cameraIdentity()
{
    sim::SimIdentity identity = sim::SimKJ3Camera::defaultIdentity();
    identity.serialNumber = QString::fromLatin1(kSerial);
    return identity;
}

// The camera on the simulated bus, its CDC port in the port list with the Orbus side as its peer,
// the loopback server, and the window.
class Kj3World : public upgradetest::UpgradeFixture {
public:
    explicit Kj3World(bool withPort = true)
    {
        EXPECT_TRUE(server.start());
        if (withPort) {
            attachPort();
        }
    }

    // The camera's CDC port appears, its Orbus side answering (and sending each result after the
    // finish, unless told otherwise).
    void attachPort(const QString& path = QStringLiteral("/dev/ttyACM0"))
    {
        port = plugPort(path);
        orbusCamera = std::make_unique<SimOrbusCamera>(port);
        orbusCamera->sendResultAfterFinish(SimOrbusCamera::kSuccess);
    }
    SimOrbusCamera& orbus() { return *orbusCamera; }
    const SimOrbusCamera& orbus() const { return *orbusCamera; }

    platform::SerialPortUsbDevice portIdentity() const
    {
        return {.serialNumber = QString::fromLatin1(kSerial),
                .locationId = camera.device->identity().locationId,
                .vendorId = camera.device->identity().vendorId,
                .productId = camera.device->identity().productId};
    }
    std::shared_ptr<platform::SimSerialPort> plugPort(const QString& path)
    {
        return camera.world.serial->plug(path, portIdentity());
    }

    QString serve(const QString& name, const QByteArray& bytes)
    {
        server.route("GET", QStringLiteral("/fw/") + name, TestHttpServer::Response::with(200, bytes));
        return server.url(QStringLiteral("/fw/") + name).toString();
    }
    QString cache() { return sandbox.path(QStringLiteral("Caches")); }

    // A model asking for both controllers (camera 1.0 each, server 2.0 each).
    VXUpgradeModel model(const QByteArray& audio, const QByteArray& image)
    {
        VXUpgradeModel m;
        m.cur_audio_Ver = m.cur_kern_Ver = QStringLiteral("1.0.0");
        m.audio_version = m.kernel_version = QStringLiteral("2.0.0");
        m.audio_url = serve(QStringLiteral("audio_2.0.0.bin"), audio);
        m.audio_md5 = md5Of(audio);
        m.kernel_url = serve(QStringLiteral("image_2.0.0.bin"), image);
        m.kernel_md5 = md5Of(image);
        return m;
    }

    void prepare(VXKJ3UpgradeView& view, bool unlimited = false, bool developmentMode = false)
    {
        view.setDevice(camera.record);
        view.setUnlimitedUpgrade(unlimited);
        VXFirmwareDownload::Options options = upgradetest::FirmwareServer::options(cache(), view.downloadOptions());
        options.developmentMode = developmentMode;
        view.setDownloadOptions(options);
        QObject::connect(view.progressBar(), &QProgressBar::valueChanged, [this](int value) { bar.push_back(value); });
    }
    static void hand(VXUpgradeView& view, const VXUpgradeModel& model)
    {
        auto shared = std::make_shared<VXUpgradeModel>(model);
        std::thread([&view, shared] { view.downloadWithModel(shared); }).join();
    }
    bool ended() const { return dismissals > 0; }
    bool runToEnd()
    {
        return waitOut([this] { return ended(); });
    }
    // Lets the run go until `condition` holds. Time moves whenever the worker sleeps (50 ms), or
    // the camera has heard nothing new for a while (the run waits for an answer or a result: a
    // second, then longer while the silence lasts). Before the camera hears its first command the window
    // downloads over the real loopback: a silence then is the download's, which the clock must not
    // overtake (its idle limit runs on this clock).
    bool waitOut(const std::function<bool()>& condition)
    {
        std::size_t heard = SIZE_MAX;
        int quiet = 0;
        std::int64_t step = 1000; // doubles while nothing is heard, up to a minute
        return camera.runUntil([&] {
            const std::size_t now = orbusCamera ? orbusCamera->requests().size() : 0;
            if (camera.pausing()) {
                camera.world.clock->advanceMs(50);
            } else if (now == 0) {
                quiet = 0;
            } else if (now != heard) {
                heard = now;
                quiet = 0;
                step = 1000;
            } else if (++quiet >= 20) {
                quiet = 0;
                camera.world.clock->advanceMs(step);
                step = std::min<std::int64_t>(step * 2, 60000);
            }
            return condition();
        });
    }
    QString headline()
    {
        const auto shown = alerts();
        return shown.isEmpty() ? QString() : alertHeadline(shown.first());
    }
    // The sentence under a failure's headline.
    QString sentence()
    {
        const auto shown = alerts();
        return shown.isEmpty() ? QString() : alertSentence(shown.first());
    }
    // The commands the camera heard, data frames as -1 and runs of them as one.
    std::vector<int> conversation() const
    {
        std::vector<int> heard;
        for (int command : orbus().commands()) {
            if (command == -1 && !heard.empty() && heard.back() == -1) continue;
            heard.push_back(command);
        }
        return heard;
    }

    firmwaretest::FlasherWorld<sim::SimKJ3Camera> camera{30, cameraIdentity()};
    TestHttpServer server;
    std::shared_ptr<platform::SimSerialPort> port;
    std::unique_ptr<SimOrbusCamera> orbusCamera;
    std::vector<int> bar;
};

const std::vector<int> kOneController = {1, 2, -1, 3, 4};

std::vector<int> conversationOf(int controllers)
{
    std::vector<int> expected{0};
    for (int i = 0; i < controllers; ++i) expected.insert(expected.end(), kOneController.begin(), kOneController.end());
    expected.push_back(5);
    return expected;
}

// Which controllers are written follows the versions, or the unlimited switch; nothing newer ends
// with "LatestVersion" and an unknown version ends the upgrade before anything is fetched.
// A newer image controller file at `path` on this machine (development mode), the audio one current.
VXUpgradeModel localImageModel(const QString& path)
{
    VXUpgradeModel model;
    model.cur_audio_Ver = model.audio_version = QStringLiteral("1.0.0");
    model.cur_kern_Ver = QStringLiteral("1.0.0");
    model.kernel_version = QStringLiteral("2.0.0");
    model.kernel_url = path;
    model.kernel_md5 = md5Of("anything");
    return model;
}

TEST(Kj3UpgradeView, ChoosesItsControllersByTheirVersions)
{
    struct Case {
        const char* name;
        QString audioCurrent, audioServer, imageCurrent, imageServer;
        bool unlimited;
        std::vector<std::uint8_t> written;
        const char* headline;
    };
    const QString v1 = QStringLiteral("1.0.0"), v2 = QStringLiteral("2.0.0"), none;
    const Case cases[] = {
        {"both newer", v1, v2, v1, v2, false, {1, 2}, VXUpgradeView::kSucceededKey},
        {"the audio only", v1, v2, v2, v2, false, {1}, VXUpgradeView::kSucceededKey},
        {"the image only; a higher camera version is no downgrade",
         v2,
         v1,
         v1,
         v2,
         false,
         {2},
         VXUpgradeView::kSucceededKey},
        {"neither", v2, v2, v2, v2, false, {}, "LatestVersion"},
        {"unlimited, equal versions", v2, v2, v2, v2, true, {1, 2}, VXUpgradeView::kSucceededKey},
        {"unlimited, no versions", none, none, none, none, true, {1, 2}, VXUpgradeView::kSucceededKey},
        {"an unknown version", v1, v2, none, v2, false, {}, VXUpgradeView::kFailedKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kj3World world;
        const QByteArray audio = sim::patternBytes(5000, 1);
        const QByteArray image = sim::patternBytes(3000, 2);
        VXUpgradeModel model = world.model(audio, image);
        model.cur_audio_Ver = c.audioCurrent;
        model.audio_version = c.audioServer;
        model.cur_kern_Ver = c.imageCurrent;
        model.kernel_version = c.imageServer;

        VXKJ3UpgradeView view(nullptr, world.camera.engine);
        world.prepare(view, c.unlimited);
        Kj3World::hand(view, model);
        ASSERT_TRUE(world.runToEnd());
        upgradetest::UpgradeFixture::settle();

        EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(c.headline))
            << view.failureReason().toStdString();
        std::vector<std::uint8_t> written;
        for (const auto& file : world.orbus().files()) {
            written.push_back(file.controller);
            EXPECT_EQ(file.bytes, file.controller == 1 ? audio : image);
            EXPECT_EQ(file.name,
                      file.controller == 1 ? QStringLiteral("audio_2.0.0.bin") : QStringLiteral("image_2.0.0.bin"));
            EXPECT_EQ(file.digest, md5Of(file.bytes).toLatin1());
            EXPECT_TRUE(file.finished);
        }
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(world.server.requests().size(), c.written.size());
        EXPECT_EQ(world.conversation(), c.written.empty() ? std::vector<int>{} : conversationOf(int(c.written.size())));
        EXPECT_EQ(world.orbus().errors(), QStringList());
        if (c.written.empty()) {
            EXPECT_EQ(view.progress(), 0);
        }
    }
}

// Two controllers: the files fill 0 to 10, the audio file 10 to 50, the image file 50 to 90; while
// the image's result is awaited the bar climbs a point a second; 99 on the result, 100 at the end.
TEST(Kj3UpgradeView, ProgressRunsThroughItsBands)
{
    Kj3World world;
    world.orbus().sendResultAfterFinish(std::nullopt);
    const QByteArray audio = sim::patternBytes(8 * 2048, 3);
    const QByteArray image = sim::patternBytes(8 * 2048, 4);
    VXKJ3UpgradeView view(nullptr, world.camera.engine);
    world.prepare(view);
    Kj3World::hand(view, world.model(audio, image));

    // The audio controller's finish: its result comes by hand.
    const auto finished = [&](std::size_t files) {
        const auto heard = world.orbus().files();
        return heard.size() == files && heard.back().finished;
    };
    ASSERT_TRUE(world.camera.runTo([&] { return world.ended() || finished(1); }));
    ASSERT_FALSE(world.ended()) << view.failureReason().toStdString();
    upgradetest::UpgradeFixture::settle();
    EXPECT_EQ(view.progress(), 50);
    world.orbus().sendControllerResult(1, SimOrbusCamera::kSuccess);
    ASSERT_TRUE(world.camera.runTo([&] { return world.ended() || finished(2); }));
    upgradetest::UpgradeFixture::settle();
    EXPECT_EQ(view.progress(), 90);
    ASSERT_TRUE(world.waitOut([&] { return world.ended() || view.progress() >= 93; }));
    upgradetest::UpgradeFixture::settle();
    EXPECT_GE(view.progress(), 93);
    EXPECT_LT(view.progress(), 99);
    widgettest::saveScreenshot(view.grab().toImage(), QStringLiteral("kj3/kj3-upgrade-awaiting-result"));
    world.orbus().sendControllerResult(2, SimOrbusCamera::kSuccess);
    ASSERT_TRUE(world.runToEnd());
    upgradetest::UpgradeFixture::settle();
    EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kSucceededKey));

    // Each band in order, never backwards.
    EXPECT_TRUE(std::is_sorted(world.bar.begin(), world.bar.end()));
    for (int mark : {10, 30, 50, 70, 90, 91, 92, 93, 99, 100}) {
        EXPECT_NE(std::find(world.bar.begin(), world.bar.end(), mark), world.bar.end()) << mark;
    }
    EXPECT_LE(*std::max_element(world.bar.begin(), world.bar.end()), 100);
}

// The camera's port is looked for by its serial number and location, ten times half a second
// apart: found on the fourth look the run goes on; never, or twice over, it fails after 4.5 s.
TEST(Kj3UpgradeView, FindsTheCamerasOwnPortWithinTenLooks)
{
    struct Case {
        const char* name;
        int plugAfterLooks; // -1: the camera's port is never there
        bool twice;
        bool succeeds;
    };
    const Case cases[] = {
        {"on the fourth look", 3, false, true},
        {"never", -1, false, false},
        {"twice", -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kj3World world(false);
        if (c.twice) {
            world.plugPort(QStringLiteral("/dev/ttyACM1"));
            world.plugPort(QStringLiteral("/dev/ttyACM2"));
        }
        VXKJ3UpgradeView view(nullptr, world.camera.engine);
        world.prepare(view);
        Kj3World::hand(view, world.model(sim::patternBytes(100, 1), sim::patternBytes(100, 2)));
        // Up to the files being ready: the first look follows at once.
        ASSERT_TRUE(world.camera.runTo([&] { return world.ended() || view.progress() >= 10; }));
        const std::int64_t start = world.camera.world.clock->nowMs();
        if (c.plugAfterLooks > 0) {
            ASSERT_TRUE(world.camera.runTo(
                [&] { return world.camera.world.clock->nowMs() >= start + c.plugAfterLooks * 500 - 1; }));
            world.attachPort();
        }
        ASSERT_TRUE(world.runToEnd());
        upgradetest::UpgradeFixture::settle();
        EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(c.succeeds ? VXUpgradeView::kSucceededKey
                                                                                 : VXUpgradeView::kFailedKey))
            << view.failureReason().toStdString();
        if (!c.succeeds) {
            // Nine pauses of half a second between ten looks (time may run a little past the last).
            EXPECT_GE(world.camera.world.clock->nowMs() - start, 4500);
            EXPECT_LT(world.camera.world.clock->nowMs() - start, 6000);
        } else {
            EXPECT_EQ(world.orbus().files().size(), 2u);
        }
    }
}

// Every request and data frame must be taken with 0x20; any other answer, or a failed result,
// ends the upgrade where it came. A result for the other controller, or a malformed one, is passed
// over and the wait goes on.
TEST(Kj3UpgradeView, AnythingButAcceptanceEndsTheUpgrade)
{
    struct Case {
        const char* name;
        std::function<void(SimOrbusCamera&)> script;
        bool succeeds;
        const char* reason;
        const char* sentence; // what the alert tells under the failure message
    };
    // A refusal of the camera is told as one; a request the client gave up on (its time-out) as
    // a camera that did not answer.
    const Case cases[] = {
        {"command 0 refused", [](SimOrbusCamera& c) { c.answerCommandWith(0, SimOrbusCamera::kFailure); }, false,
         "command 0x00 failed", "UpgradeFailedRejected"},
        {"command 2, unknown status", [](SimOrbusCamera& c) { c.answerCommandWith(2, 0x33); }, false,
         "unknown status 0x33", "UpgradeFailedRejected"},
        {"a data frame refused", [](SimOrbusCamera& c) { c.answerDataWith(SimOrbusCamera::kFailure); }, false,
         "status 0x40", "UpgradeFailedRejected"},
        {"command 3 silent", [](SimOrbusCamera& c) { c.answerCommandWith(3, std::nullopt); }, false, "0x03",
         "UpgradeFailedNoAnswer"},
        {"command 5 refused", [](SimOrbusCamera& c) { c.answerCommandWith(5, SimOrbusCamera::kFailure); }, false,
         "command 0x05 failed", "UpgradeFailedRejected"},
        {"the controller's result a failure",
         [](SimOrbusCamera& c) { c.sendResultAfterFinish(SimOrbusCamera::kFailure); }, false, "failed to take",
         "UpgradeFailedRejected"},
        {"command 4 never acknowledged", [](SimOrbusCamera& c) { c.answerCommandWith(4, std::nullopt); }, false, "0x04",
         "UpgradeFailedNoAnswer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kj3World world;
        c.script(world.orbus());
        VXUpgradeModel model = world.model(sim::patternBytes(3000, 1), sim::patternBytes(3000, 2));
        model.cur_audio_Ver = model.audio_version; // the image controller only
        VXKJ3UpgradeView view(nullptr, world.camera.engine);
        world.prepare(view);
        Kj3World::hand(view, model);
        ASSERT_TRUE(world.runToEnd());
        upgradetest::UpgradeFixture::settle();
        EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kFailedKey));
        EXPECT_TRUE(view.failureReason().contains(QLatin1String(c.reason))) << view.failureReason().toStdString();
        ASSERT_EQ(world.alerts().size(), 1);
        EXPECT_EQ(world.sentence(), upgradetest::UpgradeFixture::text(c.sentence))
            << view.failureReason().toStdString();
    }

    // Passed over: a result for the audio controller and a three-byte result; then the right one.
    Kj3World world;
    world.orbus().sendResultAfterFinish(std::nullopt);
    VXUpgradeModel model = world.model(sim::patternBytes(300, 1), sim::patternBytes(300, 2));
    model.cur_audio_Ver = model.audio_version;
    VXKJ3UpgradeView view(nullptr, world.camera.engine);
    world.prepare(view);
    Kj3World::hand(view, model);
    ASSERT_TRUE(world.camera.runTo([&] {
        const auto files = world.orbus().files();
        return world.ended() || (!files.empty() && files.back().finished);
    }));
    world.orbus().sendControllerResult(1, SimOrbusCamera::kSuccess);
    world.orbus().sendRaw(SimOrbusCamera::commandResponse(9, 6, sim::bytesOf({2, 0x20, 0})));
    world.orbus().sendControllerResult(2, 0x77);
    world.camera.advance(5000, 1000);
    upgradetest::UpgradeFixture::settle();
    EXPECT_FALSE(world.ended()) << view.failureReason().toStdString();
    world.orbus().sendControllerResult(2, SimOrbusCamera::kSuccess);
    ASSERT_TRUE(world.runToEnd());
    upgradetest::UpgradeFixture::settle();
    EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kSucceededKey))
        << view.failureReason().toStdString();
}

// The camera unplugged while its files download, or while one streams: one failure, and nothing
// more reaches the camera.
TEST(Kj3UpgradeView, TheCamerasRemovalEndsTheUpgrade)
{
    for (const bool duringStream : {false, true}) {
        SCOPED_TRACE(duringStream ? "during the stream" : "during the downloads");
        Kj3World world;
        VXUpgradeModel model = world.model(sim::patternBytes(40 * 2048, 1), sim::patternBytes(100, 2));
        if (!duringStream) {
            TestHttpServer::Response slow = TestHttpServer::Response::with(200, sim::patternBytes(40 * 2048, 1));
            slow.delayMs = 300;
            world.server.route("GET", QStringLiteral("/fw/audio_2.0.0.bin"), slow);
        }
        VXKJ3UpgradeView view(nullptr, world.camera.engine);
        world.prepare(view);
        Kj3World::hand(view, model);
        if (duringStream) {
            ASSERT_TRUE(world.camera.runTo([&] {
                const auto files = world.orbus().files();
                return world.ended() || (!files.empty() && files.back().bytes.size() >= 4 * 2048);
            }));
            widgettest::saveScreenshot(view.grab().toImage(), QStringLiteral("kj3/kj3-upgrade-streaming"));
        } else {
            ASSERT_TRUE(world.camera.runTo([&] { return world.server.requests().size() >= 2; }));
        }
        ASSERT_FALSE(world.ended()) << view.failureReason().toStdString();
        world.camera.world.serial->unplug(world.port->path());
        world.camera.unplug();
        ASSERT_TRUE(world.runToEnd());
        upgradetest::UpgradeFixture::settle();
        const std::size_t heard = world.orbus().requests().size();
        world.camera.advance(2000, 100);
        upgradetest::UpgradeFixture::settle();
        EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kFailedKey));
        EXPECT_EQ(world.sentence(), upgradetest::UpgradeFixture::text("UpgradeFailedDeviceGone"))
            << view.failureReason().toStdString();
        EXPECT_EQ(world.alerts().size(), 1);
        EXPECT_EQ(world.orbus().requests().size(), heard);
        if (!duringStream) {
            EXPECT_TRUE(world.orbus().requests().empty());
        }
    }
}

// What the header can carry is checked before the first frame: a name outside ASCII fails; an
// empty file is announced with size 0 and no data frame.
TEST(Kj3UpgradeView, TheFilesAreCheckedBeforeTheFirstFrame)
{
    struct Case {
        const char* name;
        QString fileName;
        QByteArray bytes;
        bool succeeds;
    };
    const Case cases[] = {
        {"a name outside ASCII", QStringLiteral("bild_\u00e9.bin"), sim::patternBytes(100, 1), false},
        {"an empty file", QStringLiteral("empty.bin"), QByteArray(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kj3World world;
        const QString path = world.sandbox.writeFile(QStringLiteral("local/") + c.fileName, c.bytes);
        const VXUpgradeModel model = localImageModel(path);
        VXKJ3UpgradeView view(nullptr, world.camera.engine);
        world.prepare(view, false, true);
        Kj3World::hand(view, model);
        ASSERT_TRUE(world.runToEnd());
        upgradetest::UpgradeFixture::settle();
        EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(c.succeeds ? VXUpgradeView::kSucceededKey
                                                                                 : VXUpgradeView::kFailedKey))
            << view.failureReason().toStdString();
        if (c.succeeds) {
            ASSERT_EQ(world.orbus().files().size(), 1u);
            EXPECT_EQ(world.orbus().files().front().announcedSize, 0u);
            EXPECT_EQ(world.conversation(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        } else {
            EXPECT_TRUE(world.orbus().requests().empty());
        }
        EXPECT_TRUE(world.server.requests().empty());
    }
}

// A file in the cache with the manifest's MD5, in either case, is not fetched again; one with
// another MD5 is.
TEST(Kj3UpgradeView, CachedFilesAreUsedOnlyWithTheirMD5)
{
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right MD5" : "wrong MD5");
        Kj3World world;
        const QByteArray image = sim::patternBytes(2500, 6);
        VXUpgradeModel model = world.model(sim::patternBytes(10, 1), image);
        model.cur_audio_Ver = model.audio_version;
        model.kernel_md5 = model.kernel_md5.toUpper();
        world.sandbox.writeFile(QStringLiteral("Caches/image_2.0.0.bin"), right ? image : QByteArray("stale"));
        VXKJ3UpgradeView view(nullptr, world.camera.engine);
        world.prepare(view);
        Kj3World::hand(view, model);
        ASSERT_TRUE(world.runToEnd());
        upgradetest::UpgradeFixture::settle();
        EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kSucceededKey))
            << view.failureReason().toStdString();
        EXPECT_EQ(world.server.requestCount(QStringLiteral("/fw/image_2.0.0.bin")), right ? 0 : 1);
        ASSERT_EQ(world.orbus().files().size(), 1u);
        EXPECT_EQ(world.orbus().files().front().bytes, image);
    }
}

// Files near the header's size limit, made sparse so they cost no disk: one of 2 GiB cannot be
// announced and is refused before the first frame, without being read; the largest that can be
// announced goes out in data frames of 2048 bytes read one at a time from disk, and a camera that
// hangs up partway ends the run at once, with only those frames read and sent.
TEST(Kj3UpgradeView, AHugeSparseFileIsReadInPiecesOrRefused)
{
    struct Case {
        const char* name;
        qint64 size;
        bool refused;
    };
    const Case cases[] = {
        {"2 GiB: more than the header's size field carries", qint64(1) << 31, true},
        {"the largest file the header carries", 0x7FFFFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kj3World world;
        const QString path = world.sandbox.writeFile(QStringLiteral("local/huge.bin"), QByteArray());
        {
            QFile file(path);
            ASSERT_TRUE(file.resize(c.size)) << file.errorString().toStdString();
        }
        const VXUpgradeModel model = localImageModel(path);
        VXKJ3UpgradeView view(nullptr, world.camera.engine);
        world.prepare(view, false, true);
        Kj3World::hand(view, model);
        if (!c.refused) {
            ASSERT_TRUE(world.camera.runTo([&] {
                const auto files = world.orbus().files();
                return world.ended() || (!files.empty() && files.back().bytes.size() >= 8 * 2048);
            }));
            ASSERT_FALSE(world.ended()) << view.failureReason().toStdString();
            world.orbus().hangUp();
        }
        ASSERT_TRUE(world.runToEnd());
        upgradetest::UpgradeFixture::settle();
        EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kFailedKey));
        EXPECT_EQ(world.alerts().size(), 1);
        if (c.refused) {
            EXPECT_TRUE(view.failureReason().contains(QLatin1String("invalid firmware metadata")))
                << view.failureReason().toStdString();
            EXPECT_TRUE(world.orbus().requests().empty());
            continue;
        }
        const auto files = world.orbus().files();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files.front().announcedSize, 0x7FFFFFFFu);
        EXPECT_TRUE(std::all_of(files.front().packetSizes.begin(), files.front().packetSizes.end(),
                                [](int size) { return size == 2048; }));
        EXPECT_LT(files.front().bytes.size(), 64 * 2048) << "the stream stopped where the camera hung up";
        EXPECT_EQ(files.front().bytes, QByteArray(files.front().bytes.size(), '\0'));
        EXPECT_FALSE(files.front().finished);
    }
}

} // namespace
