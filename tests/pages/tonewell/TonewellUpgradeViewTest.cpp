// The Tonewell upgrade windows end to end: the images from the loopback server into the cache
// folder, the run on the engine against a simulated Tonewell speakerphone (its USB chip burned
// through the ZLB boot loader behind its vendor interface) or adapter, and the one alert.
#include "../upgrade/FirmwareServer.h"
#include "../upgrade/UpgradeFixture.h"

#include "devices/tonewell/VXTonewellDevice.h"
#include "devices/tonewell/zlb/ZlbCommands.h"
#include "devices/update/FlashSession.h"
#include "devices/update/FlasherWorld.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/tonewell/VXDongleTonewellUpgradeView.h"
#include "pages/tonewell/VXTonewellUpgradeView.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/tonewell/SimTonewell.h"
#include "support/sim/tonewell/SimTonewellSpeakerphone.h"
#include "widgets/Screenshot.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/button/VXButton.h"

#include <QProgressBar>

#include "platform/core/DispatchQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using upgradetest::FirmwareServer;
using upgradetest::UpgradeFixture;
using Fault = sim::ZlbBootLoaderEngine::Fault;
using Commands = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

constexpr std::uint64_t kQ10PlusTonewell = 64;
constexpr std::uint64_t kQ10PlusTonewellRepair = 65;
constexpr std::uint64_t kAdapter = 99;
constexpr int kKernelBytes = 5 * 4096 + 100;

// The upgrade commands (unit, command) of a whole speakerphone upgrade, in order.
const Commands kWholeUpgrade = {{0, 0}, {1, 1}, {1, 4}, {2, 1}, {2, 4}, {0, 5}};
const Commands kRepairUpgrade = {{1, 1}, {1, 4}, {2, 1}, {2, 4}, {0, 5}};

// A device of `type` (a Tonewell speakerphone or the adapter), the images on the loopback server
// and the window.
template <class Simulator, class View>
class Rig {
public:
    Rig(std::uint64_t type, const QString& folder, sim::SimIdentity identity = Simulator::defaultIdentity())
        : world(type, std::move(identity)), folder(folder)
    {
        world.autoAdvance();
        world.device->setUpgradeStatus(0x20);
        model->kernel_url = files.serve(QStringLiteral("kernel.bin"), kernel);
        model->kernel_md5 = FirmwareServer::md5(kernel);
        model->bt_url = files.serve(QStringLiteral("bt.bin"), bluetooth);
        model->bt_md5 = FirmwareServer::md5(bluetooth).toUpper();
    }
    ~Rig() { view.reset(); }

    View& make(bool repair = false)
    {
        view = std::make_unique<View>(nullptr, world.engine);
        view->setFixErrorUpgrade(repair); // what the controller sets from the product row
        view->setDevice(world.record);
        view->setDownloadOptions(FirmwareServer::options(folder));
        QObject::connect(view->progressBar(), &QProgressBar::valueChanged,
                         [this](int value) { shown.push_back(value); });
        return *view;
    }
    void start()
    {
        std::thread([this] { view->downloadWithModel(model); }).join();
    }
    bool phaseIs(const char* key) { return view->phaseText() == UpgradeFixture::text(key); }
    // The speakerphone re-enumerates after the machine upgrade, as `identity` when given.
    void comeBack(std::optional<sim::SimIdentity> identity = {})
    {
        world.unplug();
        world.replug(identity.value_or(world.device->identity()));
        world.advance(VXDeviceManager::kAnnouncementDelayMs);
    }
    void screenshot(const QString& name, QWidget* what = nullptr)
    {
        widgettest::saveScreenshot((what ? what : view.get())->grab().toImage(), QStringLiteral("tonewell/") + name);
    }

    firmwaretest::FlasherWorld<Simulator> world;
    FirmwareServer files;
    const QByteArray kernel = sim::patternBytes(kKernelBytes, 5);
    const QByteArray bluetooth = sim::patternBytes(3000, 9);
    std::shared_ptr<VXUpgradeModel> model = std::make_shared<VXUpgradeModel>();
    QString folder;
    std::unique_ptr<View> view;
    std::vector<int> shown;
};

using SpeakerphoneRig = Rig<sim::SimTonewellSpeakerphone, VXTonewellUpgradeView>;
using AdapterRig = Rig<sim::SimTonewell, VXDongleTonewellUpgradeView>;

class TonewellUpgradeViewTest : public ::testing::Test, public UpgradeFixture {
protected:
    QString cache() const { return sandbox.path(QStringLiteral("Caches/Kestrova")); }
    VXMirraAlertView* onlyAlert()
    {
        settle();
        return alerts().size() == 1 ? alerts().first() : nullptr;
    }
    void clearAlerts()
    {
        dismissals = 0;
        qDeleteAll(alerts());
    }
};

// The normal path: upgrade mode, the return, the kernel image burned through the boot loader at
// the new link rate, the Bluetooth image streamed, upgrade mode off; the flash holds the kernel
// image and unit 2 the bt image. The return may come at the same port, at another with the same
// serial number, or under the model's other product id.
TEST_F(TonewellUpgradeViewTest, TheNormalPathBurnsTheKernelAndStreamsTheBluetoothImage)
{
    struct Case {
        const char* name;
        std::function<void(sim::SimIdentity&)> back;
    };
    const Case cases[] = {
        {"same port", [](sim::SimIdentity&) {}},
        {"another port, same serial", [](sim::SimIdentity& identity) { identity.locationId = 0x01400000; }},
        {"the model's other product id", [](sim::SimIdentity& identity) { identity.productId = 0x011C; }},
    };
    bool photographed = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAlerts();
        SpeakerphoneRig rig(kQ10PlusTonewell, cache());
        VXTonewellUpgradeView& view = rig.make();
        if (!photographed) {
            // Slow enough to be seen in the middle of each part.
            rig.world.device->bootLoader().setRequestHook([](const sim::ZlbBootLoaderEngine::Request& request) {
                if (request.code == zlb::kCommandFlashBlock) std::this_thread::sleep_for(std::chrono::milliseconds(40));
            });
            std::set<int> slow;
            for (int packet = 5; packet < 45; ++packet) slow.insert(packet);
            rig.world.device->requestPauseAfter(slow,
                                                [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
        }
        rig.start();
        ASSERT_TRUE(rig.world.runUntil([&] { return rig.phaseIs("UpgradePhaseAttach"); }));
        sim::SimIdentity back = rig.world.device->identity();
        c.back(back);
        const bool elsewhere = back.locationId != rig.world.device->identity().locationId;
        rig.comeBack(back);
        // A unit at another port is taken on its serial number once the device's own port has stayed
        // empty for the grace.
        if (elsewhere) rig.world.advance(firmware::FlashSession::kOtherPortGraceMs, 500);
        if (!photographed) {
            ASSERT_TRUE(rig.world.runUntil([&] { return view.progress() >= 20 || rig.view->isFinished(); }));
            rig.screenshot(QStringLiteral("speakerphone-zlb-burn"));
            ASSERT_TRUE(rig.world.runUntil([&] { return view.progress() >= 60 || rig.view->isFinished(); }));
            rig.screenshot(QStringLiteral("speakerphone-bluetooth"));
            photographed = true;
        }
        ASSERT_TRUE(rig.world.runUntil([&] { return dismissals > 0; }));
        EXPECT_EQ(view.failureReason(), QString());
        EXPECT_EQ(rig.world.device->flash(kKernelBytes), rig.kernel);
        EXPECT_EQ(rig.world.device->streamed(sim::SimTonewell::kBluetoothUnit), rig.bluetooth);
        EXPECT_TRUE(rig.world.device->streamErrors().isEmpty())
            << rig.world.device->streamErrors().join(u';').toStdString();
        EXPECT_EQ(rig.world.device->upgradeCommands(), kWholeUpgrade);
        EXPECT_EQ(rig.world.device->baudRate(2), 1000000u);
        EXPECT_TRUE(std::ranges::is_sorted(rig.shown));
        EXPECT_TRUE(std::ranges::all_of(rig.shown, [](int p) { return p <= 100; }));
        ASSERT_NE(onlyAlert(), nullptr);
        EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kSucceededKey));
        EXPECT_EQ(dismissals, 1);
    }
}

// The repair path: the speakerphone is already in its boot loader; no machine upgrade, no return
// to wait for; the burn and the Bluetooth image run as on the normal path. A removal is a failure.
TEST_F(TonewellUpgradeViewTest, TheRepairPathBurnsAtOnceAndFailsOnAnyRemoval)
{
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed during the burn" : "whole");
        clearAlerts();
        SpeakerphoneRig rig(kQ10PlusTonewellRepair, cache());
        if (removed) rig.world.device->bootLoader().setFault(zlb::kCommandFlashBlock, Fault::GoneMidBlock, 1);
        VXTonewellUpgradeView& view = rig.make(true);
        rig.start();
        ASSERT_TRUE(rig.world.runUntil([&] { return dismissals > 0; }));
        if (removed) {
            // The boot loader's silence or the device layer's removal, whichever tells first.
            EXPECT_TRUE(view.failureReason().startsWith(QStringLiteral("write (zlb burn): ")))
                << view.failureReason().toStdString();
            EXPECT_EQ(rig.world.device->upgradeCommands(), (Commands{{1, 1}}));
        } else {
            EXPECT_EQ(view.failureReason(), QString());
            EXPECT_EQ(rig.world.device->flash(kKernelBytes), rig.kernel);
            EXPECT_EQ(rig.world.device->upgradeCommands(), kRepairUpgrade);
        }
        ASSERT_NE(onlyAlert(), nullptr);
        EXPECT_EQ(dismissals, 1);
    }
}

// Only the unit being upgraded is written: a second unit of the same model that leaves and comes
// back at the same moment, and a third that is plugged in while the burn runs, hear nothing of the
// upgrade; their boot loaders are never spoken to. (A unit of another serial number at the flashed
// unit's own port ends the run instead: the engine's rule for a device it cannot tell apart.)
TEST_F(TonewellUpgradeViewTest, OnlyTheFlashedUnitIsWrittenWhenOthersComeAndGo)
{
    SpeakerphoneRig rig(kQ10PlusTonewell, cache());
    auto& world = rig.world.world;
    auto unit = [&](const char* serial, std::uint32_t location) {
        sim::SimIdentity identity = rig.world.device->identity();
        identity.serialNumber = QString::fromLatin1(serial);
        identity.locationId = location;
        auto device = std::make_unique<sim::SimTonewellSpeakerphone>(world.hid, world.usb, identity);
        device->setUpgradeStatus(0x20);
        return device;
    };
    auto second = unit("SECOND-UNIT", 0x01500000);
    second->plug();
    world.settle();
    // The burn holds at its first block until the third unit has been plugged in.
    std::mutex mutex;
    std::condition_variable changed;
    bool burning = false;
    bool strangerIn = false;
    auto letBurn = [&] {
        {
            std::lock_guard lock(mutex);
            strangerIn = true;
        }
        changed.notify_all();
    };
    // However the test ends, the burn is not left held.
    const std::shared_ptr<void> release(nullptr, [&](void*) {
        letBurn();
        rig.world.device->bootLoader().setRequestHook({});
    });
    rig.world.device->bootLoader().setRequestHook([&](const sim::ZlbBootLoaderEngine::Request& request) {
        if (request.code != zlb::kCommandFlashBlock) return;
        std::unique_lock lock(mutex);
        burning = true;
        changed.notify_all();
        changed.wait(lock, [&] { return strangerIn; });
    });
    VXTonewellUpgradeView& view = rig.make();
    rig.start();
    ASSERT_TRUE(rig.world.runUntil([&] { return rig.phaseIs("UpgradePhaseAttach"); }));
    // Both leave and come back together, each at its own port.
    second->unplug();
    rig.world.device->unplug();
    second->plug();
    rig.world.device->plug();
    world.settle();
    rig.world.advance(VXDeviceManager::kAnnouncementDelayMs);
    ASSERT_TRUE(rig.world.runUntil([&] {
        std::lock_guard lock(mutex);
        return burning || dismissals > 0;
    }));
    auto third = unit("THIRD-UNIT", 0x01700000);
    third->plug();
    world.settle();
    rig.world.advance(VXDeviceManager::kAnnouncementDelayMs);
    letBurn();
    ASSERT_TRUE(rig.world.runUntil([&] { return dismissals > 0; }));
    EXPECT_EQ(view.failureReason(), QString());
    EXPECT_EQ(rig.world.device->flash(kKernelBytes), rig.kernel);
    EXPECT_EQ(rig.world.device->streamed(sim::SimTonewell::kBluetoothUnit), rig.bluetooth);
    for (sim::SimTonewellSpeakerphone* other : {second.get(), third.get()}) {
        SCOPED_TRACE(other->identity().serialNumber.toStdString());
        EXPECT_TRUE(other->upgradeCommands().empty());
        EXPECT_TRUE(other->bootLoader().requests().empty());
        EXPECT_TRUE(other->streamed(sim::SimTonewell::kBluetoothUnit).isEmpty());
        EXPECT_NE(other->flash(kKernelBytes), rig.kernel);
    }
    ASSERT_NE(onlyAlert(), nullptr);
    EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kSucceededKey));
    third->unplug();
    second->unplug();
    world.settle();
}

// What goes wrong on the normal path ends the window with one alert that says why, and nothing
// of the upgrade is sent after it.
TEST_F(TonewellUpgradeViewTest, FailuresOfTheSpeakerphoneEndTheWindow)
{
    enum class Trouble { BeginRefused, NoBootLoader, NeverBack, GoneDuringBurn, GoneBeforeBegin };
    struct Case {
        const char* name;
        Trouble trouble;
        const char* reason;
        Commands commands;
    };
    const Case cases[] = {
        {"machine begin refused",
         Trouble::BeginRefused,
         "detach (machine upgrade): machine upgrade begin: refused (status 0x21)",
         {{0, 0}}},
        {"no boot loader interface",
         Trouble::NoBootLoader,
         "prepare (zlb interface): the speakerphone has no boot loader interface to burn through",
         {{0, 0}}},
        {"never comes back",
         Trouble::NeverBack,
         "attach (back): the device did not come back within 60000 ms",
         {{0, 0}}},
        // The boot loader's silence or the device layer's removal, whichever tells first.
        {"removed during the burn", Trouble::GoneDuringBurn, "write (zlb burn): ", {{0, 0}, {1, 1}}},
        {"removed before the begin's answer",
         Trouble::GoneBeforeBegin,
         "detach (machine upgrade): machine upgrade begin: no reply within 10000 ms",
         {}}, // its own responder took it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAlerts();
        sim::SimIdentity identity = sim::SimTonewellSpeakerphone::defaultIdentity();
        if (c.trouble == Trouble::NoBootLoader) sim::SimTonewellSpeakerphone::dropBootLoaderUsage(identity);
        SpeakerphoneRig rig(kQ10PlusTonewell, cache(), identity);
        if (c.trouble == Trouble::BeginRefused) rig.world.device->setUpgradeStatus(0x21);
        if (c.trouble == Trouble::GoneDuringBurn)
            rig.world.device->bootLoader().setFault(zlb::kCommandFlashBlock, Fault::GoneMidBlock, 1);
        VXTonewellUpgradeView& view = rig.make();
        if (c.trouble == Trouble::GoneBeforeBegin) {
            // It leaves on the begin without answering it.
            rig.world.device->respond(9, 0x09, 0, [&rig](const sim::SimRequest&) {
                rig.world.device->unplug();
                return sim::Replies{};
            });
        }
        rig.start();
        if (c.trouble == Trouble::NoBootLoader || c.trouble == Trouble::GoneDuringBurn) {
            ASSERT_TRUE(rig.world.runUntil([&] { return rig.phaseIs("UpgradePhaseAttach") || dismissals > 0; }));
            rig.comeBack();
        } else if (c.trouble == Trouble::GoneBeforeBegin) {
            ASSERT_TRUE(rig.world.runTo([&] { return dismissals > 0; }, 1000));
        } else if (c.trouble == Trouble::NeverBack) {
            ASSERT_TRUE(rig.world.runUntil([&] { return rig.phaseIs("UpgradePhaseAttach"); }));
            rig.world.unplug();
            ASSERT_TRUE(rig.world.runTo([&] { return dismissals > 0; }, 1000));
        }
        ASSERT_TRUE(rig.world.runUntil([&] { return dismissals > 0; }));
        EXPECT_TRUE(view.failureReason().startsWith(QString::fromLatin1(c.reason)))
            << view.failureReason().toStdString();
        EXPECT_EQ(rig.world.device->upgradeCommands(), c.commands);
        EXPECT_TRUE(rig.world.device->streamed(sim::SimTonewell::kBluetoothUnit).isEmpty());
        ASSERT_NE(onlyAlert(), nullptr);
        EXPECT_EQ(alertHeadline(onlyAlert()), text(VXUpgradeView::kFailedKey));
        EXPECT_EQ(dismissals, 1);
        if (c.trouble == Trouble::GoneDuringBurn) rig.screenshot(QStringLiteral("speakerphone-failure"), root);
    }
}

// Each kind of end of the burn through the ZLB boot loader, told by what happened: the speakerphone
// pulled out mid-block with its removal heard before the burn fails (the main thread handles it
// first) or only after the window's end (held back), a boot loader gone silent, one answering in
// frames that make no sense, one refusing every block.
TEST_F(TonewellUpgradeViewTest, EachEndOfTheBurnIsToldByWhatHappened)
{
    enum class Removal { None, Ahead, Behind };
    struct Case {
        const char* name;
        std::optional<Fault> fault; // on every flash block from the second
        Removal removal;
        const char* sentence;
    };
    const Case cases[] = {
        {"pulled out, its removal heard first", std::nullopt, Removal::Ahead, "UpgradeFailedDeviceGone"},
        {"pulled out, its removal heard after the end", Fault::GoneMidBlock, Removal::Behind,
         "UpgradeFailedDeviceGone"},
        {"silent", Fault::Silence, Removal::None, "UpgradeFailedNoAnswer"},
        {"answering nonsense", Fault::BadEscape, Removal::None, "UpgradeFailedNoAnswer"},
        {"refusing every block", Fault::StatusOneErrorFive, Removal::None, "UpgradeFailedRejected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAlerts();
        SpeakerphoneRig rig(kQ10PlusTonewellRepair, cache());
        sim::ZlbBootLoaderEngine& bootLoader = rig.world.device->bootLoader();
        rig.world.removals->hold(c.removal == Removal::Behind);
        int blocks = 0;
        bootLoader.setRequestHook([&](const sim::ZlbBootLoaderEngine::Request& request) {
            if (request.code != zlb::kCommandFlashBlock || ++blocks != 2) return;
            if (c.fault)
                bootLoader.setFault(zlb::kCommandFlashBlock, *c.fault, c.fault == Fault::GoneMidBlock ? 1 : -1);
            if (c.removal == Removal::Ahead) {
                rig.world.device->unplug();
                // The main thread hears the removal before the boot loader's answer is awaited.
                for (int turn = 0; turn < 3; ++turn) platform::DispatchQueue::main().sync([] {});
            }
        });
        VXTonewellUpgradeView& view = rig.make(true);
        rig.start();
        ASSERT_TRUE(rig.world.runUntil([&] { return dismissals > 0; }));
        rig.world.removals->release();
        ASSERT_NE(onlyAlert(), nullptr);
        EXPECT_EQ(alertSentence(onlyAlert()), text(c.sentence)) << view.failureReason().toStdString();
    }
}

// Images come into the cache folder: one cached with another MD5 is fetched again; one cut short
// fails the window before the speakerphone hears anything.
TEST_F(TonewellUpgradeViewTest, TheImagesAreCheckedBeforeTheSpeakerphoneHearsAnything)
{
    for (const bool cutShort : {false, true}) {
        SCOPED_TRACE(cutShort ? "kernel cut short" : "a stale cached bt image");
        clearAlerts();
        const QString folder = sandbox.path(cutShort ? QStringLiteral("cache-short") : QStringLiteral("cache-stale"));
        SpeakerphoneRig rig(kQ10PlusTonewell, folder);
        if (cutShort) {
            rig.model->kernel_url = rig.files.serveCutShort(QStringLiteral("short.bin"), rig.kernel);
        } else {
            sandbox.writeFile(QStringLiteral("cache-stale/bt.bin"), "an older image");
        }
        VXTonewellUpgradeView& view = rig.make();
        rig.start();
        if (!cutShort) {
            ASSERT_TRUE(rig.world.runUntil([&] { return rig.phaseIs("UpgradePhaseAttach"); }));
            rig.comeBack();
        }
        ASSERT_TRUE(rig.world.runUntil([&] { return dismissals > 0; }));
        if (cutShort) {
            EXPECT_FALSE(view.failureReason().isEmpty());
            EXPECT_TRUE(rig.world.device->writes().empty());
        } else {
            EXPECT_EQ(view.failureReason(), QString());
            EXPECT_EQ(rig.files.requests(QStringLiteral("bt.bin")), 1);
            EXPECT_EQ(rig.world.device->streamed(sim::SimTonewell::kBluetoothUnit), rig.bluetooth);
        }
        ASSERT_NE(onlyAlert(), nullptr);
        EXPECT_EQ(dismissals, 1);
    }
}

// The adapter: its one image into the cache folder and sent on channel 0; an unplug fails it.
TEST_F(TonewellUpgradeViewTest, TheAdapterWindowSendsItsImageAndFailsWhenUnplugged)
{
    for (const bool unplugged : {false, true}) {
        SCOPED_TRACE(unplugged ? "unplugged during the transfer" : "whole");
        clearAlerts();
        AdapterRig rig(kAdapter, cache());
        if (unplugged) rig.world.device->requestPauseAfter({10}, [&rig] { rig.world.device->unplug(); });
        VXDongleTonewellUpgradeView& view = rig.make();
        rig.start();
        if (!unplugged) {
            ASSERT_TRUE(rig.world.runUntil([&] { return view.progress() >= 1 || rig.view->isFinished(); }));
            rig.screenshot(QStringLiteral("adapter-transfer"));
        }
        ASSERT_TRUE(rig.world.runUntil([&] { return dismissals > 0; }));
        if (unplugged) {
            // The failed write or the device layer's removal, whichever tells first.
            EXPECT_TRUE(view.failureReason().startsWith(QStringLiteral("write (stream file): ")))
                << view.failureReason().toStdString();
        } else {
            EXPECT_EQ(view.failureReason(), QString());
            EXPECT_EQ(rig.world.device->streamed(0), rig.bluetooth);
            EXPECT_EQ(rig.shown.back(), 100);
        }
        EXPECT_EQ(rig.files.requests(QStringLiteral("kernel.bin")), 0);
        ASSERT_NE(onlyAlert(), nullptr);
        EXPECT_EQ(dismissals, 1);
    }
}

} // namespace
