// The BX1565 upgrade window: the Selka Plus's USB part on its simulated speakerphone, and the
// Bluetooth-chip part through a bridge the test plays, posting the bridge's notifications from a
// thread of its own as the real one does.

#include "UpgradeFixture.h"
#include "devices/speakerphone/BlockDevice.h"
#include "devices/update/FlasherWorld.h"
#include "pages/upgrade/FirmwareServer.h"

#include "cloud/http/VXNetworkConfiguration.h"
#include "cloud/http/VXNetworkManager.h"
#include "devices/core/VXDeviceManager.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/upgrade/VXbx1565Upgrade.h"
#include "platform/core/NotificationCenter.h"
#include "support/server/TestHttpServer.h"
#include "support/sim/chip/BoundedCall.h"
#include "support/sim/dongle/SimAudioAdapter.h"
#include "support/sim/headset/SimHeadset.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"
#include "widgets/Screenshot.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QProgressBar>

#include <mutex>

namespace {

using testsupport::TestHttpServer;

QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The chip SDK's bridge as the test plays it: what it was asked to start, and its notifications.
struct FakeBridge {
    struct Start {
        std::uint16_t productId = 0;
        std::uint16_t vendorId = 0;
        QString path;
        QString serial;
    };
    std::vector<Start> starts() const
    {
        std::lock_guard lock(mutex);
        return starts_;
    }
    int stops() const
    {
        std::lock_guard lock(mutex);
        return stops_;
    }
    void install(VXbx1565Upgrade& view)
    {
        view.setChipBridge(
            [this](std::uint16_t productId, std::uint16_t vendorId, const QString& path, const QString& serial) {
                std::lock_guard lock(mutex);
                starts_.push_back({productId, vendorId, path, serial});
            },
            [this] {
                std::lock_guard lock(mutex);
                ++stops_;
            });
    }
    // Posts as the bridge's receive thread does, from a thread of its own whose observers run on it.
    static void post(const char* name, const QVariantMap& userInfo = {})
    {
        chipsim::callWithin(
            [name, userInfo] {
                platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(name), userInfo);
            },
            std::string("posting ") + name);
    }
    static void progress(int percent) { post("updateBTProgress", {{QStringLiteral("progress"), percent}}); }

    mutable std::mutex mutex;
    std::vector<Start> starts_;
    int stops_ = 0;
};

// A device of one of the window's types, the loopback server with its files, the window.
template <class Simulator>
class Bx1565World : public upgradetest::UpgradeFixture {
public:
    explicit Bx1565World(std::uint64_t type) : device(type) { EXPECT_TRUE(server.start()); }

    QString serve(const QString& name, const QByteArray& bytes)
    {
        server.route("GET", QStringLiteral("/fw/") + name, TestHttpServer::Response::with(200, bytes));
        return server.url(QStringLiteral("/fw/") + name).toString();
    }
    void prepare(VXbx1565Upgrade& view)
    {
        view.setDevice(device.record);
        bridge.install(view);
        view.setDownloadOptions(
            upgradetest::FirmwareServer::options(sandbox.path(QStringLiteral("Downloads")), view.downloadOptions()));
        QObject::connect(view.progressBar(), &QProgressBar::valueChanged, [this](int value) { bar.push_back(value); });
    }
    static void hand(VXUpgradeView& view, const VXUpgradeModel& model)
    {
        auto shared = std::make_shared<VXUpgradeModel>(model);
        chipsim::callWithin([&view, shared] { view.downloadWithModel(shared); },
                            "the model handed from another thread");
    }
    bool ended() const { return dismissals > 0; }
    bool until(const std::function<bool()>& condition) { return device.runUntil(condition); }
    bool chipStarted()
    {
        return until([this] { return ended() || !bridge.starts().empty(); }) && !ended();
    }
    // Lets queued work run, then moves the clock by `ms` in one go (what waits on it falls due).
    void wait(std::int64_t ms)
    {
        testsupport::processPendingEvents();
        device.world.clock->advanceMs(ms);
        testsupport::processPendingEvents();
    }
    // Lets time pass a second at a time until the window ends; the seconds it took (a few more
    // than the limit on a loaded machine: the end takes real time to reach the window).
    std::int64_t secondsUntilTheEnd()
    {
        std::int64_t seconds = 0;
        EXPECT_TRUE(until([&] {
            if (ended()) return true;
            device.world.clock->advanceMs(1000);
            ++seconds;
            return false;
        }));
        return seconds;
    }
    QString headline()
    {
        const auto shown = alerts();
        return shown.isEmpty() ? QString() : alertHeadline(shown.first());
    }

    firmwaretest::FlasherWorld<Simulator> device;
    TestHttpServer server;
    FakeBridge bridge;
    std::vector<int> bar;
};

VXUpgradeModel chipModel(Bx1565World<sim::SimAudioAdapter>& world, const QByteArray& image)
{
    VXUpgradeModel model;
    model.bt_url = world.serve(QStringLiteral("x35_bt.bin"), image);
    model.bt_md5 = md5Of(image);
    return model;
}

// An adapter's upgrade is the chip part alone: the bridge starts on the unit with the chip image;
// its progress shows as it is, 99 at most; a success counts only after the restart.
TEST(Bx1565Upgrade, AnAdapterIsTheChipPartAlone)
{
    Bx1565World<sim::SimAudioAdapter> world(95);
    const QByteArray image = sim::patternBytes(3000, 1);
    VXbx1565Upgrade view(nullptr, world.device.engine);
    world.prepare(view);
    Bx1565World<sim::SimAudioAdapter>::hand(view, chipModel(world, image));
    ASSERT_TRUE(world.chipStarted()) << view.failureReason().toStdString();

    const auto start = world.bridge.starts().front();
    EXPECT_EQ(start.productId, world.device.record->product_id());
    EXPECT_EQ(start.vendorId, world.device.record->vendor_id());
    EXPECT_EQ(start.serial, world.device.record->serial_number());
    EXPECT_TRUE(start.path.endsWith(QLatin1String("/x35_bt.bin")));

    for (int percent : {0, 50, 100}) FakeBridge::progress(percent);
    FakeBridge::post("deviceUpdateSuccess"); // before the restart: nothing
    ASSERT_TRUE(world.until([&] { return view.progress() == 99; }));
    widgettest::saveScreenshot(view.grab().toImage(), QStringLiteral("speakerphone/bx1565-upgrade-chip"));
    EXPECT_FALSE(world.ended());
    FakeBridge::post("deviceReboot");
    world.device.unplug(); // the restart
    FakeBridge::post("deviceUpdateSuccess");
    ASSERT_TRUE(world.until([&] { return world.ended(); }));
    upgradetest::UpgradeFixture::settle();
    EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kSucceededKey))
        << view.failureReason().toStdString();
    EXPECT_EQ(world.bar, (std::vector<int>{50, 99}));
    EXPECT_EQ(world.alerts().size(), 1);
    EXPECT_EQ(world.bridge.stops(), 0);
}

// Every other end of the chip part fails the upgrade, with its limit where the bridge says nothing.
TEST(Bx1565Upgrade, TheChipPartFailsOnTheBridgesFailureSilenceOrTheUnitsLoss)
{
    struct Case {
        const char* name;
        std::function<void(Bx1565World<sim::SimAudioAdapter>&)> then;
        const char* reason;
    };
    const Case cases[] = {
        {"the bridge fails",
         [](auto&) {
             FakeBridge::progress(10);
             FakeBridge::post("deviceUpdateFail", {{QStringLiteral("code"), 10005},
                                                   {QStringLiteral("text"), QStringLiteral("DEVICE_CANCELLED")}});
         },
         "10005 DEVICE_CANCELLED"},
        {"nothing at all from the bridge", [](auto& world) { world.secondsUntilTheEnd(); },
         "said nothing within 60000 ms"},
        {"nothing after the restart",
         [](auto& world) {
             FakeBridge::post("deviceReboot");
             world.device.unplug();
             EXPECT_GE(world.secondsUntilTheEnd(), 70);
         },
         "did not end its restart within 70000 ms"},
        {"the unit unplugged before the restart",
         [](auto& world) {
             FakeBridge::progress(30);
             world.device.unplug();
         },
         "removed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bx1565World<sim::SimAudioAdapter> world(95);
        VXbx1565Upgrade view(nullptr, world.device.engine);
        world.prepare(view);
        Bx1565World<sim::SimAudioAdapter>::hand(view, chipModel(world, sim::patternBytes(100, 2)));
        ASSERT_TRUE(world.chipStarted()) << view.failureReason().toStdString();
        c.then(world);
        ASSERT_TRUE(world.until([&] { return world.ended(); }));
        upgradetest::UpgradeFixture::settle();
        EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kFailedKey));
        EXPECT_TRUE(view.failureReason().contains(QLatin1String(c.reason))) << view.failureReason().toStdString();
        EXPECT_EQ(world.alerts().size(), 1);
    }
}

// A headset's upgrade ends only by the bridge's word: a Selka Plus arriving after the restart is
// not the headset coming back.
TEST(Bx1565Upgrade, AnotherDevicesArrivalIsNoSuccess)
{
    Bx1565World<sim::SimHeadset> world(89);
    const QByteArray image = sim::patternBytes(500, 3);
    VXUpgradeModel model;
    model.kernel_url = world.serve(QStringLiteral("es18_bt.bin"), image);
    model.kernel_md5 = md5Of(image);
    VXbx1565Upgrade view(nullptr, world.device.engine);
    world.prepare(view);
    Bx1565World<sim::SimHeadset>::hand(view, model);
    ASSERT_TRUE(world.chipStarted()) << view.failureReason().toStdString();
    EXPECT_TRUE(world.bridge.starts().front().path.endsWith(QLatin1String("/es18_bt.bin")));
    FakeBridge::post("deviceReboot");
    world.device.unplug();

    sim::SimIdentity selkaIdentity = sim::SimSpeakerphone::defaultIdentity();
    selkaIdentity.productId = devices::productRow(77).hid.begin()->id;
    selkaIdentity.locationId = 0x01400000;
    selkaIdentity.serialNumber = QStringLiteral("SELKA-9");
    sim::SimSpeakerphone selka(world.device.world.hid, world.device.world.usb, sim::SimSpeakerphone::Model::Full,
                               selkaIdentity);
    selka.plug();
    world.wait(VXDeviceManager::kAnnouncementDelayMs);
    world.device.world.settle();
    EXPECT_FALSE(world.ended());
    EXPECT_GE(world.secondsUntilTheEnd(), 60); // the restart's limit, not the Selka Plus's arrival
    upgradetest::UpgradeFixture::settle();
    EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kFailedKey));
}

// The Selka Plus: the AP and CP images over USB (0 to 60 %), then the chip (60 + p x 0.4, 99 at
// most), ended by the same speakerphone's return after its restart.
TEST(Bx1565Upgrade, TheSelkaPlusGoesThroughBothPartsAndEndsOnItsReturn)
{
    Bx1565World<sim::SimSpeakerphone> world(77);
    firmwaretest::BlockDevice blocks(*world.device.device);
    blocks.clock = world.device.world.clock;
    const QByteArray ap = sim::patternBytes(10000, 1);
    const QByteArray cp = sim::patternBytes(8192, 2);
    const QByteArray bt = sim::patternBytes(700, 3);
    VXUpgradeModel model;
    model.kernelAdd_url = world.serve(QStringLiteral("selka_ap.bin"), ap);
    model.kernelAdd_md5 = md5Of(ap);
    model.kernel_url = world.serve(QStringLiteral("selka_cp.bin"), cp);
    model.kernel_md5 = md5Of(cp);
    model.bt_url = world.serve(QStringLiteral("selka_bt.bin"), bt);
    model.bt_md5 = md5Of(bt);
    VXbx1565Upgrade view(nullptr, world.device.engine);
    world.prepare(view);
    world.device.autoAdvance();
    Bx1565World<sim::SimSpeakerphone>::hand(view, model);
    ASSERT_TRUE(world.chipStarted()) << view.failureReason().toStdString();
    world.device.world.clock->setAutoAdvance(false);

    EXPECT_EQ(blocks.image(firmwaretest::kApType), ap);
    EXPECT_EQ(blocks.image(firmwaretest::kCpType), cp);
    EXPECT_TRUE(world.bridge.starts().front().path.endsWith(QLatin1String("/selka_bt.bin")));
    upgradetest::UpgradeFixture::settle();
    EXPECT_EQ(view.progress(), 60);

    struct Step {
        int chip;
        int shown;
    };
    for (const Step& step : {Step{50, 80}, Step{97, 98}, Step{98, 99}, Step{100, 99}}) {
        FakeBridge::progress(step.chip);
        ASSERT_TRUE(world.until([&] { return view.progress() == step.shown; })) << step.chip;
    }
    FakeBridge::post("deviceReboot");
    world.device.unplug();
    world.device.replug(world.device.device->identity());
    world.wait(VXDeviceManager::kAnnouncementDelayMs);
    ASSERT_TRUE(world.until([&] { return world.ended(); }));
    upgradetest::UpgradeFixture::settle();
    EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kSucceededKey))
        << view.failureReason().toStdString();
    EXPECT_EQ(world.alerts().size(), 1);
    EXPECT_TRUE(std::is_sorted(world.bar.begin(), world.bar.end()));
}

} // namespace
