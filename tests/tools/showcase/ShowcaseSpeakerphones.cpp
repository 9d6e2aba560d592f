#include "ShowcaseSpeakerphones.h"

#include "ShowcaseWorld.h"

#include "chipsdk/base/SdkClock.h"
#include "chipsdk/engine/EngineTaskFactory.h"
#include "chipsdk/link/FakeHidBackend.h"
#include "chipsdk/sdk/ZozevaVEV.h"
#include "chipsdk/task/SettingsTaskFactory.h"
#include "firmware/bridge/MarloHidCoreHelper.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/VXDeviceUpgradeController.h"
#include "pages/VXUpgradeView.h"
#include "platform/core/Clock.h"
#include "support/sim/chip/HidLoopbackPeer.h"
#include "support/sim/chip/SimulatedFotaDevice.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"

#include <QApplication>

#include <map>
#include <thread>

namespace showcase {

namespace {

bool twoParts(const Product& product)
{
    return product.upgradeView == QLatin1String("VXSpeakerUpgradeView");
}

constexpr char kChipWorldName[] = "showcase chip SDK";
constexpr char kOldChipVersion[] = "1.0.0";

// The chip SDK's protocol waits on the world's clock: its pauses (seconds before and after the chip's
// reconnection) then pass as fast as the flasher's own limits around them. A waiting SDK thread
// looks at the world's time every millisecond of host time.
class WorldSdkClock : public chipsdk::SdkClock {
public:
    explicit WorldSdkClock(std::shared_ptr<platform::Clock> clock) : clock_(std::move(clock)) {}

    TimePoint now() override
    {
        if (!released_) {
            return TimePoint(std::chrono::milliseconds(clock_->nowMs()));
        }
        return TimePoint(std::chrono::milliseconds(releasedAtMs_)) + (std::chrono::steady_clock::now() - releasedAt_);
    }
    // From now on time flows on host time from where the world's clock stands, which no one moves
    // any more: the SDK's pauses under way as it closes end as they would on the steady clock.
    void release()
    {
        releasedAtMs_ = clock_->nowMs();
        releasedAt_ = std::chrono::steady_clock::now();
        released_ = true;
    }
    bool sleepUntil(TimePoint deadline, std::stop_token stop) override
    {
        while (!stop.stop_requested()) {
            if (now() >= deadline) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::unique_ptr<TickSource> makeTickSource() override { return std::make_unique<Ticks>(*this); }

private:
    class Ticks : public TickSource {
    public:
        explicit Ticks(WorldSdkClock& clock) : clock_(clock) {}
        bool waitForTick(TimePoint deadline, std::stop_token stop) override
        {
            return clock_.sleepUntil(deadline, std::move(stop));
        }
        void tickDone() override {}

    private:
        WorldSdkClock& clock_;
    };

    std::shared_ptr<platform::Clock> clock_;
    std::int64_t releasedAtMs_ = 0;
    std::chrono::steady_clock::time_point releasedAt_;
    std::atomic_bool released_{false};
};

// A chip SDK registry of the world's own, in force while the world lives, over a simulated HID
// backend into which the Bluetooth chip of each Selka Plus is plugged (its interface has the
// device's ids and serial number, as the chip's vendor interface of the real device has).
class ChipWorld : public QObject {
public:
    // `clock`: the world's clock, for the SDK's waits (null: they stay on host time).
    ChipWorld(QObject* owner, std::shared_ptr<platform::Clock> clock)
        : QObject(owner),
          clock_(clock ? std::make_shared<WorldSdkClock>(std::move(clock)) : nullptr),
          clockInForce_(clock_),
          previousFactory_(chipsdk::EngineTaskFactory::install(std::make_shared<chipsdk::SettingsTaskFactory>()))
    {
        setObjectName(QLatin1String(kChipWorldName));
    }
    ~ChipWorld() override
    {
        if (clock_) {
            clock_->release();
        }
        MarloHidCoreHelper::manager().shutdown();
        sdk_->closeSDK();
        chipsdk::EngineTaskFactory::install(std::move(previousFactory_));
    }
    ChipWorld(const ChipWorld&) = delete;
    ChipWorld& operator=(const ChipWorld&) = delete;

    static ChipWorld* of(QObject& world)
    {
        return dynamic_cast<ChipWorld*>(world.findChild<QObject*>(QLatin1String(kChipWorldName)));
    }

    void plug(const sim::SimDevice& device, const QByteArray& image, const QString& newVersion)
    {
        chipsim::SimulatedFotaDevice::Settings settings;
        settings.image.assign(image.begin(), image.end());
        settings.version = kOldChipVersion;
        settings.newVersion = newVersion.toStdString();
        settings.productCategory = "BX1565_ULL2_DONGLE";
        auto chip = std::make_shared<chipsim::SimulatedFotaDevice>(settings);
        auto link = std::make_shared<chipsim::HidLoopbackPeer>(chip);
        const sim::SimIdentity& identity = device.identity();
        chipsdk::HidDeviceInfo info;
        info.vendorId = identity.vendorId;
        info.productId = identity.productId;
        info.usagePage = 0xFF00;
        info.serialNumber = identity.serialNumber.toStdWString();
        info.path = "/dev/hidraw-chip-" + identity.serialNumber.toStdString();
        backend_->plug(info, link);
        chips_[&device] = chip;
        links_.push_back(link);
    }
    std::shared_ptr<chipsim::SimulatedFotaDevice> chipOf(const sim::SimDevice& device) const
    {
        auto it = chips_.find(&device);
        return it == chips_.end() ? nullptr : it->second;
    }

private:
    std::shared_ptr<WorldSdkClock> clock_;
    chipsdk::ScopedSdkClock clockInForce_; // first: the SDK's objects take the clock in force when they are made
    std::shared_ptr<chipsdk::IEngineTaskFactory> previousFactory_;
    std::shared_ptr<chipsdk::FakeHidBackend> backend_ = std::make_shared<chipsdk::FakeHidBackend>();
    std::shared_ptr<chipsdk::ZozevaVEV> sdk_ = std::make_shared<chipsdk::ZozevaVEV>(backend_);
    chipsdk::ScopedZozevaVEV inForce_{sdk_};
    std::map<const sim::SimDevice*, std::shared_ptr<chipsim::SimulatedFotaDevice>> chips_;
    std::vector<std::shared_ptr<chipsim::HidLoopbackPeer>> links_;
};

// Whether no upgrade window still reads what the device said before its restart: none is open, it
// has ended, or it waits for the device to come back.
bool windowLetsGo()
{
    const QString waiting = VXLocalized("UpgradePhaseAttach");
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) {
            continue;
        }
        for (VXDeviceUpgradeController* overlay : top->findChildren<VXDeviceUpgradeController*>()) {
            VXUpgradeView* view = overlay->isVisible() ? overlay->upgradeView() : nullptr;
            if (view != nullptr && !view->isFinished() && view->phaseText() != waiting) {
                return false;
            }
        }
    }
    return true;
}

// The share of the run the speakerphone holds, 0 to 1.
double shareHeld(const Product& product, const sim::SimSpeakerphone& speaker)
{
    const bool bothParts = twoParts(product);
    if (takesBlocksAndChip(product)) {
        // The AP image is the run's first fifth, the CP image the next two fifths (the chip the rest).
        const auto information = speaker.information();
        if (!information || (*information)[0] == 0 || (*information)[2] == 0) {
            return 0;
        }
        return 0.2 * static_cast<double>(speaker.acceptedBlocks(2).size()) / (*information)[0] +
               0.4 * static_cast<double>(speaker.acceptedBlocks(4).size()) / (*information)[2];
    }
    const auto share = [](qsizetype held, std::uint32_t total) {
        return total == 0 ? 0.0 : static_cast<double>(held) / static_cast<double>(total);
    };
    if (!bothParts) {
        return share(speaker.pulledMain().size(), speaker.announcedLength(0));
    }
    // After the main part's restart it holds the Bluetooth part only; the main part is done.
    if (speaker.announcedLength(1) > 0) {
        return 0.5 + share(speaker.pulledBluetooth().size(), speaker.announcedLength(1)) / 2;
    }
    return share(speaker.pulledMain().size(), speaker.announcedLength(0)) / 2;
}

} // namespace

bool takesBlocksAndChip(const Product& product)
{
    return product.simulator == SimulatorKind::Speakerphone && product.upgradeView == QLatin1String("VXbx1565Upgrade");
}

bool pullsFirmware(const Product& product)
{
    return product.simulator == SimulatorKind::Speakerphone &&
           (product.upgradeView == QLatin1String("VXQ10UpgradeView") || twoParts(product));
}

void preparePull(ShowcaseWorld& world, const Product& product, sim::SimSpeakerphone& speaker,
                 const std::shared_ptr<std::atomic_int>& unplugAt, const std::shared_ptr<MidTransferAnswers>& answersAt)
{
    if (takesBlocksAndChip(product)) {
        speaker.setTakesBlocks(true);
        if (world.find(product.type) == nullptr) { // not a twin: the twin's chip is never reached
            ChipWorld* chips = ChipWorld::of(world);
            if (chips == nullptr) {
                chips = new ChipWorld(&world, world.environment().followsWallClock()
                                                  ? nullptr
                                                  : std::shared_ptr<platform::Clock>(world.environment().clock));
            }
            chips->plug(speaker, ShowcaseWorld::imageOf(product), ShowcaseWorld::newVersionText(product));
        }
    } else if (pullsFirmware(product)) {
        speaker.setPullsFirmware(true);
    } else {
        return;
    }
    speaker.setAfterUpgradePacket([&speaker, &product, unplugAt, answersAt] {
        const double held = shareHeld(product, speaker) * 100;
        if (const int percent = answersAt->percent.load(); percent >= 0 && held >= percent) {
            answersAt->percent.store(-1);
            speaker.setAnswers(answersAt->answers.load());
        }
        if (const int percent = unplugAt->load(); percent >= 0 && held >= percent) {
            unplugAt->store(-1);
            speaker.unplug(); // the user pulls the plug
        }
    });
}

void giveTwinIdentity(sim::SimDevice& device)
{
    if (auto* speaker = dynamic_cast<sim::SimSpeakerphone*>(&device)) {
        speaker->setUuid(QByteArray::fromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f"));
        speaker->setMac(QByteArray::fromHex("a01b2c3d4e77"));
    }
}

namespace {

// The Selka Plus restarts once its chip's commit brought the chip back with the new firmware.
bool playChipRestart(ShowcaseWorld& world, SimulatedProduct& product, sim::SimSpeakerphone& speaker,
                     SimulatedProduct* stranger)
{
    ChipWorld* chips = ChipWorld::of(world);
    const std::shared_ptr<chipsim::SimulatedFotaDevice> chip = chips != nullptr ? chips->chipOf(speaker) : nullptr;
    const QString newVersion = ShowcaseWorld::newVersionText(*product.product);
    if (chip == nullptr || product.upgraded || chip->commits() == 0 || chip->rebooting() ||
        QString::fromStdString(chip->version()) != newVersion || !speaker.isPlugged() || !windowLetsGo()) {
        return false;
    }
    const auto [major, minor, patch] = ShowcaseWorld::newVersion(*product.product);
    const QByteArray fresh =
        QByteArray(1, static_cast<char>(major)) + static_cast<char>(minor) + static_cast<char>(patch);
    speaker.setVersion(fresh + fresh);
    product.upgraded = true;
    world.unplug(product);
    world.environment().settle();
    if (stranger != nullptr && !stranger->device->isPlugged()) {
        world.plug(*stranger);
        world.environment().settle();
    }
    world.plug(product);
    return true;
}

} // namespace

bool playRestartAfterPart(ShowcaseWorld& world, SimulatedProduct& product, SimulatedProduct* stranger)
{
    auto* speaker = dynamic_cast<sim::SimSpeakerphone*>(product.device.get());
    if (speaker != nullptr && takesBlocksAndChip(*product.product)) {
        return playChipRestart(world, product, *speaker, stranger);
    }
    if (speaker == nullptr || !pullsFirmware(*product.product) || !speaker->restartPending() ||
        (speaker->isPlugged() && !windowLetsGo())) {
        return false;
    }
    // The main part is the first half of the version (the USB part), the Bluetooth part the second;
    // the Q10's only part holds both.
    const sim::SimSpeakerphone::Restart restart = speaker->takeRestart();
    const auto [major, minor, patch] = ShowcaseWorld::newVersion(*product.product);
    const QByteArray fresh =
        QByteArray(1, static_cast<char>(major)) + static_cast<char>(minor) + static_cast<char>(patch);
    QByteArray version = speaker->version();
    const bool whole = restart.bluetoothEnded || (restart.mainEnded && !twoParts(*product.product));
    if (whole) {
        version = fresh + fresh;
        product.upgraded = true;
    } else if (restart.mainEnded) {
        version = fresh + version.mid(3);
    }
    speaker->setVersion(version);
    if (!speaker->isPlugged()) {
        return false; // it was pulled out meanwhile: it comes back when the user plugs it
    }
    world.unplug(product);
    world.environment().settle();
    if (stranger != nullptr && !stranger->device->isPlugged()) {
        world.plug(*stranger);
        world.environment().settle();
    }
    world.plug(product);
    return true;
}

} // namespace showcase
