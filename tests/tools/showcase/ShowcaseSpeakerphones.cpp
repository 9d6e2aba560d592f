#include "ShowcaseSpeakerphones.h"

#include "ShowcaseWorld.h"

#include "chipsdk/base/SdkClock.h"
#include "chipsdk/engine/EngineTaskFactory.h"
#include "chipsdk/link/FakeHidBackend.h"
#include "chipsdk/sdk/ZozevaVEV.h"
#include "chipsdk/task/SettingsTaskFactory.h"
#include "firmware/bridge/MarloHidCoreHelper.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/upgrade/VXDeviceUpgradeController.h"
#include "pages/upgrade/VXUpgradeView.h"
#include "platform/core/Clock.h"
#include "support/sim/chip/HidLoopbackPeer.h"
#include "support/sim/chip/PacedSdkClock.h"
#include "support/sim/chip/SimulatedFotaDevice.h"
#include "support/sim/dongle/SimAudioAdapter.h"
#include "support/sim/headset/SimHeadset.h"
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

// The chip SDK's protocol waits follow the world's clock: its pauses (seconds before and after the
// chip's reconnection) then pass about as fast as the flasher's own limits around them. But no
// faster than ten times the host's time, the pace the upgrade run itself keeps at the least: the
// SDK's link (its threads, the chip's answers) takes host time, and its response limits must not
// run out under a thread that a loaded machine lets wait for a moment.
constexpr std::int64_t kChipSdkPace = 10;

// A chip SDK registry of the world's own, in force while the world lives, over a simulated HID
// backend into which the Bluetooth chip of each Selka Plus is plugged (its interface has the
// device's ids and serial number, as the chip's vendor interface of the real device has).
class ChipWorld : public QObject {
public:
    // `clock`: the world's clock, for the SDK's waits (null: they stay on host time).
    ChipWorld(QObject* owner, std::shared_ptr<platform::Clock> clock)
        : QObject(owner),
          clock_(clock ? std::make_shared<chipsim::PacedSdkClock>([clock] { return clock->nowMs(); }, kChipSdkPace)
                       : nullptr),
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
    // The fault the chip of `device` is to play in this run (a new one at each arming; a cleared one
    // is inert, as are the hooks it left in the chip).
    struct Fault {
        std::atomic_bool active{true};
        std::atomic_bool struck{false};
    };
    std::shared_ptr<Fault> newFault(const sim::SimDevice& device)
    {
        if (auto it = faults_.find(&device); it != faults_.end()) {
            it->second->active = false;
        }
        return faults_[&device] = std::make_shared<Fault>();
    }
    void clearFault(const sim::SimDevice& device)
    {
        if (auto it = faults_.find(&device); it != faults_.end()) {
            it->second->active = false;
            faults_.erase(it);
        }
    }

private:
    std::shared_ptr<chipsim::PacedSdkClock> clock_;
    chipsdk::ScopedSdkClock clockInForce_; // first: the SDK's objects take the clock in force when they are made
    std::shared_ptr<chipsdk::IEngineTaskFactory> previousFactory_;
    std::shared_ptr<chipsdk::FakeHidBackend> backend_ = std::make_shared<chipsdk::FakeHidBackend>();
    std::shared_ptr<chipsdk::ZozevaVEV> sdk_ = std::make_shared<chipsdk::ZozevaVEV>(backend_);
    chipsdk::ScopedZozevaVEV inForce_{sdk_};
    std::map<const sim::SimDevice*, std::shared_ptr<chipsim::SimulatedFotaDevice>> chips_;
    std::vector<std::shared_ptr<chipsim::HidLoopbackPeer>> links_;
    std::map<const sim::SimDevice*, std::shared_ptr<Fault>> faults_;
};

ChipWorld& chipWorldOf(ShowcaseWorld& world)
{
    ChipWorld* chips = ChipWorld::of(world);
    if (chips == nullptr) {
        chips = new ChipWorld(&world, world.environment().followsWallClock()
                                          ? nullptr
                                          : std::shared_ptr<platform::Clock>(world.environment().clock));
    }
    return *chips;
}

// The chip's commands the faults are counted in: its page programs, 256 bytes of the image a page.
constexpr std::uint16_t kChipPageProgram = 0x0402;
constexpr std::size_t kChipPageBytes = 256;
// The commands a silent chip leaves unanswered: every one of its transfer, check and commit.
constexpr std::uint16_t kChipTransferCommands[] = {0x0402, 0x0404, 0x0431, 0x0432, 0x0433, 0x1C01, 0x1C02,
                                                   0x1C04, 0x1C06, 0x1C08, 0x1C0A, 0x1C11, 0x1C12, 0x1C13};
// Where the chip's part of the bar starts: the Selka Plus's comes after its USB part's 60 %.
constexpr int kSelkaChipFrom = 60;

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

bool takesChipOnly(const Product& product)
{
    return (product.simulator == SimulatorKind::Headset || product.simulator == SimulatorKind::AdapterX30) &&
           product.upgradeView == QLatin1String("VXbx1565Upgrade");
}

void prepareChipOnly(ShowcaseWorld& world, const Product& product, sim::SimDevice& device)
{
    if (takesChipOnly(product) && world.find(product.type) == nullptr) { // not a twin: its chip is never reached
        chipWorldOf(world).plug(device, ShowcaseWorld::imageOf(product), ShowcaseWorld::newVersionText(product));
    }
}

bool playFaultInBluetoothChip(ShowcaseWorld& world, SimulatedProduct& product, UpgradeFault::Kind kind, int percent)
{
    ChipWorld* chips = ChipWorld::of(world);
    const std::shared_ptr<chipsim::SimulatedFotaDevice> chip =
        chips != nullptr ? chips->chipOf(*product.device) : nullptr;
    const int from = takesBlocksAndChip(*product.product) ? kSelkaChipFrom : 0;
    if (chip == nullptr || percent < from ||
        (kind != UpgradeFault::Kind::Unplug && kind != UpgradeFault::Kind::Silence &&
         kind != UpgradeFault::Kind::Garbage)) {
        return false; // the USB part's fault, or none of the chip's
    }
    const std::size_t pages = std::max<std::size_t>(
        1, (ShowcaseWorld::imageOf(*product.product).size() + kChipPageBytes - 1) / kChipPageBytes);
    const int before = chip->count(kChipPageProgram);
    const std::shared_ptr<ChipWorld::Fault> fault = chips->newFault(*product.device);
    sim::SimDevice* device = product.device.get();
    chipsim::SimulatedFotaDevice* raw = chip.get();
    // A nonsense frame where the chip's answer belongs.
    const std::vector<std::uint8_t> garbage = {0xA5, 0x5A, 0xDE, 0xAD, 0xBE, 0xEF, 0x13, 0x37};
    // Each page program of this run looks at the share the chip holds (retries included).
    const int hooks = static_cast<int>(pages) * 2 + 32;
    for (int nth = before + 1; nth <= before + hooks; ++nth) {
        raw->onCommand(kChipPageProgram, nth, [=]() -> std::vector<std::vector<std::uint8_t>> {
            if (!fault->active) {
                return {};
            }
            if (fault->struck) {
                return kind == UpgradeFault::Kind::Garbage ? std::vector<std::vector<std::uint8_t>>{garbage}
                                                           : std::vector<std::vector<std::uint8_t>>{};
            }
            std::size_t took = 0;
            int seen = 0;
            for (const auto& [id, payload] : raw->commands()) {
                if (id == kChipPageProgram && ++seen > before && payload.size() > 1) {
                    took += payload[1];
                }
            }
            const double held = from + (100.0 - from) * std::min(1.0, static_cast<double>(took) / pages);
            if (held < percent) {
                return {};
            }
            fault->struck = true;
            switch (kind) {
                case UpgradeFault::Kind::Unplug:
                    raw->unplug();
                    device->unplug(); // the user pulls the plug
                    return {};
                case UpgradeFault::Kind::Silence:
                    for (std::uint16_t id : kChipTransferCommands) {
                        raw->setSilent(id, true);
                    }
                    return {};
                default:
                    raw->dropAnswers(kChipPageProgram, 1 << 20);
                    return {garbage};
            }
        });
    }
    return true;
}

void clearChipFault(ShowcaseWorld& world, SimulatedProduct& product)
{
    ChipWorld* chips = ChipWorld::of(world);
    const std::shared_ptr<chipsim::SimulatedFotaDevice> chip =
        chips != nullptr ? chips->chipOf(*product.device) : nullptr;
    if (chip == nullptr) {
        return;
    }
    chips->clearFault(*product.device);
    chip->plugIn();
    for (std::uint16_t id : kChipTransferCommands) {
        chip->setSilent(id, false);
    }
    chip->dropAnswers(kChipPageProgram, 0);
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
            chipWorldOf(world).plug(speaker, ShowcaseWorld::imageOf(product), ShowcaseWorld::newVersionText(product));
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

bool restartMayCome(ShowcaseWorld& world, SimulatedProduct& product, bool windowReady)
{
    if (product.restartGoesAhead < 0) {
        const auto& timing = world.environment().timing();
        product.restartGoesAhead = timing && timing->deviceGoesAhead(2) ? 1 : 0;
    }
    return product.restartGoesAhead == 1 || windowReady;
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
// So do the ES18 headset and the X35 adapters, whose upgrade is their chip's alone.
bool playChipRestart(ShowcaseWorld& world, SimulatedProduct& product, sim::SimDevice& device,
                     SimulatedProduct* stranger)
{
    ChipWorld* chips = ChipWorld::of(world);
    const std::shared_ptr<chipsim::SimulatedFotaDevice> chip = chips != nullptr ? chips->chipOf(device) : nullptr;
    const QString newVersion = ShowcaseWorld::newVersionText(*product.product);
    if (chip == nullptr || product.upgraded || chip->commits() == 0 || chip->rebooting() ||
        QString::fromStdString(chip->version()) != newVersion || !device.isPlugged() ||
        !restartMayCome(world, product, windowLetsGo())) {
        return false;
    }
    product.restartGoesAhead = -1;
    const auto [major, minor, patch] = ShowcaseWorld::newVersion(*product.product);
    const QByteArray fresh =
        QByteArray(1, static_cast<char>(major)) + static_cast<char>(minor) + static_cast<char>(patch);
    if (auto* speaker = dynamic_cast<sim::SimSpeakerphone*>(&device)) {
        speaker->setVersion(fresh + fresh);
    } else if (auto* headset = dynamic_cast<sim::SimHeadset*>(&device)) {
        headset->setVersion(fresh + fresh);
    } else if (auto* adapter = dynamic_cast<sim::SimAudioAdapter*>(&device)) {
        adapter->setVersion(fresh);
    }
    product.upgraded = true;
    world.restart(product, stranger);
    return true;
}

} // namespace

bool playRestartAfterPart(ShowcaseWorld& world, SimulatedProduct& product, SimulatedProduct* stranger)
{
    auto* speaker = dynamic_cast<sim::SimSpeakerphone*>(product.device.get());
    if ((speaker != nullptr && takesBlocksAndChip(*product.product)) || takesChipOnly(*product.product)) {
        return playChipRestart(world, product, *product.device, stranger);
    }
    if (speaker == nullptr || !pullsFirmware(*product.product) || !speaker->restartPending() ||
        (speaker->isPlugged() && !restartMayCome(world, product, windowLetsGo()))) {
        return false;
    }
    product.restartGoesAhead = -1;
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
    world.restart(product, stranger);
    return true;
}

} // namespace showcase
