// The Selka Plus's whole upgrade with nothing played by the test: the USB part on its simulated
// speakerphone, then the Bluetooth-chip part through the real upgrade bridge into the chip SDK,
// whose fake HID backend holds a simulated update device under the speakerphone's own ids and
// serial number. The SDK's clock and the application's move together; the speakerphone leaves
// while its chip restarts and comes back with it.

#include "UpgradeFixture.h"
#include "devices/speakerphone/BlockDevice.h"
#include "devices/update/FlasherWorld.h"
#include "firmware/bridge/BridgeTestSupport.h"
#include "firmware/bridge/LoweredPacingSdk.h"
#include "pages/upgrade/FirmwareServer.h"

#include "chipsdk/base/VirtualSdkClock.h"
#include "chipsdk/engine/EngineTaskFactory.h"
#include "chipsdk/link/FakeHidBackend.h"
#include "chipsdk/sdk/ZozevaVEV.h"
#include "chipsdk/task/SettingsTaskFactory.h"
#include "cloud/http/VXNetworkConfiguration.h"
#include "cloud/http/VXNetworkManager.h"
#include "devices/core/VXDeviceManager.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/upgrade/VXbx1565Upgrade.h"
#include "support/server/TestHttpServer.h"
#include "support/sim/chip/BoundedCall.h"
#include "support/sim/chip/HidLinkWatch.h"
#include "support/sim/chip/HidLoopbackPeer.h"
#include "support/sim/chip/JobThread.h"
#include "support/sim/chip/SimulatedFotaDevice.h"
#include "support/sim/chip/VirtualTimeDriver.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProgressBar>

#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;
using chipsim::SimulatedFotaDevice;
using testsupport::TestHttpServer;

QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

std::vector<std::uint8_t> bytesOf(const QByteArray& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// The speakerphone with its USB side, the loopback server, and the chip SDK with the speakerphone's
// chip in its fake HID backend; the bridge is started from a thread of its own, as the engine's
// worker would, so the SDK's clock can tell when that call waits for time.
class SelkaWorld : public upgradetest::UpgradeFixture {
public:
    explicit SelkaWorld(const QByteArray& chipImage)
        : previousFactory_(chipsdk::EngineTaskFactory::install(std::make_shared<chipsdk::SettingsTaskFactory>()))
    {
        EXPECT_TRUE(server.start());
        const sim::SimIdentity identity = device.device->identity();
        SimulatedFotaDevice::Settings settings;
        settings.image = bytesOf(chipImage);
        settings.productCategory = "BX1565_ULL2_DONGLE";
        chip = std::make_shared<SimulatedFotaDevice>(settings);
        link = std::make_shared<chipsim::HidLoopbackPeer>(chip);
        chipsdk::HidDeviceInfo info;
        info.vendorId = identity.vendorId;
        info.productId = identity.productId;
        info.usagePage = 0xFF00;
        const std::string serial = identity.serialNumber.toStdString();
        info.serialNumber = std::wstring(serial.begin(), serial.end());
        info.path = kChipPath;
        backend->plug(info, link);
        watch = std::make_unique<chipsim::HidLinkWatch>(link, chip, [this] { return chipHost(); });
    }
    ~SelkaWorld()
    {
        driver.drain();
        bridge.shutdown();
        sdk->closeSDK();
        chipsdk::EngineTaskFactory::install(std::move(previousFactory_));
    }

    QString serve(const QString& name, const QByteArray& bytes)
    {
        server.route("GET", QStringLiteral("/fw/") + name, TestHttpServer::Response::with(200, bytes));
        return server.url(QStringLiteral("/fw/") + name).toString();
    }
    // The Selka Plus's three images, served.
    VXUpgradeModel model(const QByteArray& ap, const QByteArray& cp, const QByteArray& bt)
    {
        VXUpgradeModel model;
        model.kernelAdd_url = serve(QStringLiteral("selka_ap.bin"), ap);
        model.kernelAdd_md5 = md5Of(ap);
        model.kernel_url = serve(QStringLiteral("selka_cp.bin"), cp);
        model.kernel_md5 = md5Of(cp);
        model.bt_url = serve(QStringLiteral("selka_bt.bin"), bt);
        model.bt_md5 = md5Of(bt);
        return model;
    }
    void prepare(VXbx1565Upgrade& view)
    {
        view.setDevice(device.record);
        view.setChipBridge(
            [this](std::uint16_t productId, std::uint16_t vendorId, const QString& path, const QString& serial) {
                // From here on the application's clock follows the SDK's (no pause passes by itself).
                device.world.clock->setAutoAdvance(false);
                chipStarted = true;
                caller.post([=, this] { bridge.startUpgrade(productId, vendorId, path, serial); });
            },
            [this] { caller.post([this] { bridge.stopUpgrade(); }); });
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

    // Moves the SDK's clock from deadline to deadline and the application's along with it. The
    // speakerphone leaves when its chip restarts and comes back when the chip does.
    bool runBothUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
    {
        const auto sdkStart = clock->now();
        const std::int64_t appStart = device.world.clock->nowMs();
        return driver.runUntil(
            [&] {
                const std::int64_t appTarget =
                    appStart + std::chrono::duration_cast<std::chrono::milliseconds>(clock->now() - sdkStart).count();
                const std::int64_t appNow = device.world.clock->nowMs();
                if (appTarget > appNow) device.world.clock->advanceMs(appTarget - appNow);
                testsupport::processPendingEvents();
                followTheChip();
                return condition();
            },
            limit);
    }
    void followTheChip()
    {
        if (!usbAway && chip->rebooting()) {
            usbAway = true;
            device.unplug();
        } else if (usbAway && !usbBack && !chip->rebooting() && chip->commits() > 0) {
            usbBack = true;
            device.replug(device.device->identity());
        }
    }
    // The application's clock alone (the SDK has nothing more to do).
    void waitMs(std::int64_t ms)
    {
        testsupport::processPendingEvents();
        device.world.clock->advanceMs(ms);
        testsupport::processPendingEvents();
    }
    std::vector<std::string> bridgeEndings() const
    {
        std::vector<std::string> lines = bridgetest::posted(recorder);
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.rfind("updateBTProgress", 0) == 0; }),
                    lines.end());
        return lines;
    }
    long chipOpenings() const
    {
        const auto paths = backend->openedPaths();
        return std::count(paths.begin(), paths.end(), std::string(kChipPath));
    }
    QString headline()
    {
        const auto shown = alerts();
        return shown.isEmpty() ? QString() : alertHeadline(shown.first());
    }

    static constexpr const char* kChipPath = "/dev/hidraw-selka-chip";

    firmwaretest::FlasherWorld<sim::SimSpeakerphone> device{77};
    TestHttpServer server;
    std::vector<int> bar;
    std::atomic_bool chipStarted{false};
    bool usbAway = false;
    bool usbBack = false;

    std::shared_ptr<chipsdk::IEngineTaskFactory> previousFactory_;
    std::shared_ptr<chipsdk::VirtualSdkClock> clock = std::make_shared<chipsdk::VirtualSdkClock>();
    chipsdk::ScopedSdkClock clockInForce{clock};
    std::shared_ptr<chipsdk::FakeHidBackend> backend = std::make_shared<chipsdk::FakeHidBackend>();
    std::shared_ptr<chipsdk::ZozevaVEV> sdk = std::make_shared<chipsdk::ZozevaVEV>(backend);
    chipsdk::ScopedZozevaVEV sdkInForce{sdk};
    bridgetest::PostedRecorder recorder{bridgetest::bridgeNotifications()};
    std::shared_ptr<SimulatedFotaDevice> chip;
    std::shared_ptr<chipsim::HidLoopbackPeer> link;
    std::unique_ptr<chipsim::HidLinkWatch> watch;
    chipsim::JobThread caller;
    MarloHidCoreHelper bridge{std::make_shared<bridgetest::LoweredPacingSdk>()};
    chipsim::VirtualTimeDriver driver{
        clock,
        {&caller},
        {[this] { return !watch || watch->isQuiet(); },
         [this] { return bridge.isIdle() || clock->isWaiting(bridge.receiveThreadId()); }}};

private:
    std::shared_ptr<chipsdk::AbstractHost> chipHost() const
    {
        for (std::uint16_t index = 0; index < 4; ++index) {
            const auto opened = sdk->GetLocalDeviceByHandle(static_cast<std::uint16_t>(index << 8));
            const auto host = opened ? opened->getHost() : nullptr;
            if (host && host->GetLinkParam() && host->GetLinkParam()->getDevicePath() == kChipPath) return host;
        }
        return nullptr;
    }
};

// AP and CP images over USB, the chip's image through the bridge into the chip, the chip's
// commit and restart with the speakerphone leaving and coming back: one success, every image
// where it belongs, the bar only moving forward.
TEST(Bx1565ChipUpgrade, TheSelkaPlusUpgradesEndToEndThroughTheRealBridge)
{
    const QByteArray ap = sim::patternBytes(10000, 1);
    const QByteArray cp = sim::patternBytes(8192, 2);
    const QByteArray bt = sim::patternBytes(3 * 4096 + 300, 3);
    SelkaWorld world(bt);
    firmwaretest::BlockDevice blocks(*world.device.device);
    blocks.clock = world.device.world.clock;
    const VXUpgradeModel model = world.model(ap, cp, bt);
    VXbx1565Upgrade view(nullptr, world.device.engine);
    world.prepare(view);
    world.device.autoAdvance();
    SelkaWorld::hand(view, model);
    ASSERT_TRUE(world.device.runUntil([&] { return world.ended() || world.chipStarted; }))
        << view.failureReason().toStdString();
    ASSERT_FALSE(world.ended()) << view.failureReason().toStdString();
    EXPECT_EQ(blocks.image(firmwaretest::kApType), ap);
    EXPECT_EQ(blocks.image(firmwaretest::kCpType), cp);

    // The chip's part, to the bridge's end of it. The run may already have ended well when the
    // speakerphone came back, before the bridge's own last word: only a failed run stops the wait.
    ASSERT_TRUE(world.runBothUntil(
        [&] {
            const auto endings = world.bridgeEndings();
            return (world.ended() && !view.failureReason().isEmpty()) ||
                   std::any_of(endings.begin(), endings.end(),
                               [](const std::string& line) { return line.rfind("deviceUpdate", 0) == 0; });
        },
        900s))
        << view.failureReason().toStdString();
    EXPECT_EQ(world.bridgeEndings(), (std::vector<std::string>{"deviceReboot", "deviceUpdateSuccess"}));
    EXPECT_TRUE(world.usbAway) << "the speakerphone left while its chip restarted";

    // Whatever the engine still waits for (the speakerphone's announcement) on the application's clock.
    for (int second = 0; second < 70 && !world.ended(); ++second) {
        world.followTheChip();
        world.waitMs(VXDeviceManager::kAnnouncementDelayMs);
    }
    ASSERT_TRUE(world.device.runUntil([&] { return world.ended(); }));
    upgradetest::UpgradeFixture::settle();
    EXPECT_EQ(world.headline(), upgradetest::UpgradeFixture::text(VXUpgradeView::kSucceededKey))
        << view.failureReason().toStdString();
    EXPECT_EQ(world.alerts().size(), 1);
    EXPECT_TRUE(std::is_sorted(world.bar.begin(), world.bar.end()));
    ASSERT_FALSE(world.bar.empty());
    EXPECT_GT(world.bar.back(), 60) << "the chip's part moved the bar past the USB part's share";

    const std::vector<std::uint8_t> flash = world.chip->flash();
    EXPECT_TRUE(std::equal(bt.begin(), bt.end(), flash.begin(),
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    EXPECT_EQ(world.chip->commits(), 1);
    EXPECT_EQ(world.chip->version(), "2.0.0");
    EXPECT_EQ(world.chip->state(), SimulatedFotaDevice::kStateCommitted);
    EXPECT_GE(world.chipOpenings(), 2) << "the chip was opened again after its restart";
}

// Each kind of end of the chip's part, told by what happened: the speakerphone pulled out while its
// chip takes the image (its removal heard as it comes, or only after the window's end), a chip gone
// silent, one answering nonsense, one refusing the page it was given.
TEST(Bx1565ChipUpgrade, EachEndOfTheChipsPartIsToldByWhatHappened)
{
    constexpr std::uint16_t kPageProgram = 0x0402;
    enum class End { Pulled, Silent, Nonsense, Refused };
    struct Case {
        const char* name;
        End end;
        bool removalBehind;
        const char* sentence;
    };
    const Case cases[] = {
        {"pulled out, its removal heard as it comes", End::Pulled, false, "UpgradeFailedDeviceGone"},
        {"pulled out, its removal heard after the end", End::Pulled, true, "UpgradeFailedDeviceGone"},
        {"silent", End::Silent, false, "UpgradeFailedNoAnswer"},
        {"answering nonsense", End::Nonsense, false, "UpgradeFailedNoAnswer"},
        {"refusing a page", End::Refused, false, "UpgradeFailedRejected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray ap = sim::patternBytes(4096, 1);
        const QByteArray cp = sim::patternBytes(4096, 2);
        const QByteArray bt = sim::patternBytes(3 * 4096 + 300, 3);
        SelkaWorld world(bt);
        firmwaretest::BlockDevice blocks(*world.device.device);
        blocks.clock = world.device.world.clock;
        world.device.removals->hold(c.removalBehind);
        SimulatedFotaDevice* chip = world.chip.get();
        sim::SimSpeakerphone* speakerphone = world.device.device.get();
        const std::vector<std::uint8_t> garbage = {0xA5, 0x5A, 0xDE, 0xAD, 0xBE, 0xEF, 0x13, 0x37};
        chip->onCommand(kPageProgram, 1, [chip, speakerphone, &c, garbage]() -> std::vector<std::vector<std::uint8_t>> {
            switch (c.end) {
                case End::Pulled:
                    chip->unplug();
                    speakerphone->unplug();
                    return {};
                case End::Silent:
                    chip->setSilent(kPageProgram, true);
                    return {};
                case End::Nonsense:
                    chip->dropAnswers(kPageProgram, 1 << 20);
                    return {garbage};
                case End::Refused:
                    chip->setFailingStatus(kPageProgram, 0x05);
                    return {};
            }
            return {};
        });
        const VXUpgradeModel model = world.model(ap, cp, bt);
        VXbx1565Upgrade view(nullptr, world.device.engine);
        world.prepare(view);
        world.device.autoAdvance();
        SelkaWorld::hand(view, model);
        ASSERT_TRUE(world.device.runUntil([&] { return world.ended() || world.chipStarted; }));
        ASSERT_TRUE(world.runBothUntil([&] { return world.ended(); }, 900s)) << view.failureReason().toStdString();
        world.device.removals->release();
        upgradetest::UpgradeFixture::settle();
        ASSERT_EQ(world.alerts().size(), 1);
        EXPECT_EQ(upgradetest::UpgradeFixture::alertSentence(world.alerts().first()),
                  upgradetest::UpgradeFixture::text(c.sentence))
            << view.failureReason().toStdString();
    }
}

} // namespace
