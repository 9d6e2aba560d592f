#include "ShowcaseUpgradeTonewell.h"

#include "ShowcaseWorld.h"

#include "devices/core/ProductTable.h"
#include "devices/tonewell/zlb/ZlbCommands.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/tonewell/TonewellModels.h"
#include "pages/upgrade/VXDeviceUpgradeController.h"
#include "pages/upgrade/VXUpgradeView.h"
#include "support/server/TestHttpServer.h"
#include "support/sim/SimEnvironment.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/tonewell/SimTonewellAdapter.h"
#include "support/sim/tonewell/SimTonewellSpeakerphone.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstring>
#include <map>

namespace showcase {

namespace {

constexpr char kSpeakerphoneView[] = "VXTonewellUpgradeView";
constexpr char kAdapterView[] = "VXDongleTonewellUpgradeView";
constexpr std::uint8_t kAdapterUnit = 0;
constexpr std::uint8_t kMachineUnit = 0;
// The upgrade-control commands: upgrade mode on and off.
constexpr std::uint8_t kMachineStart = 0;
constexpr std::uint8_t kMachineEnd = 5;
// The status of an accepted upgrade command.
constexpr std::uint8_t kAccepted = 0x20;
// The version the devices leave the box with.
constexpr std::array<std::uint8_t, 3> kOldVersion = {1, 0, 0};

// The kernel image: 16 blocks of the boot loader and a short one; the bt image: 100 stream
// packets. Different for every product.
constexpr int kKernelBytes = 16 * 4096 + 1000;
constexpr int kBluetoothBytes = 100 * 60;

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 29 + (i >> 7) + seed) & 0xFF);
    }
    return bytes;
}

QByteArray kernelImage(const Product& product)
{
    return pattern(kKernelBytes, static_cast<int>(product.type) * 3);
}

QByteArray bluetoothImage(const Product& product)
{
    return pattern(kBluetoothBytes, static_cast<int>(product.type) * 5 + 1);
}

bool isAdapterUpgrade(const Product& product)
{
    return product.simulator == SimulatorKind::TonewellAdapter && product.upgradeView == QLatin1String(kAdapterView);
}

// The product ids of a speakerphone's model: the one it runs under, and the one its boot loader
// presents (the row of the same model that the repair window serves).
struct ModelIds {
    std::uint16_t running = 0;
    std::uint16_t bootLoader = 0;
};
ModelIds modelIds(const Product& product)
{
    const devices::ProductRow& own = devices::productRow(product.type);
    ModelIds ids;
    for (const devices::ProductRow& row : devices::productTable()) {
        if (row.recordClass == nullptr || own.recordClass == nullptr || row.detailName == nullptr ||
            own.detailName == nullptr || row.hid.empty() || std::strcmp(row.recordClass, own.recordClass) != 0 ||
            std::strcmp(row.detailName, own.detailName) != 0 ||
            QLatin1String(row.upgradeView) != QLatin1String(kSpeakerphoneView)) {
            continue;
        }
        (row.fixErrorUpgrade ? ids.bootLoader : ids.running) = row.hid.begin()->id;
    }
    return ids;
}

// The version word of a Tonewell unit, as its version reply carries it (low byte first): the major
// and minor in the high byte's nibbles, the patch's two decimal digits in the low byte's.
QByteArray versionWord(const std::array<std::uint8_t, 3>& version)
{
    return sim::bytesOf({static_cast<std::uint8_t>(((version[2] / 10) << 4) | (version[2] % 10)),
                         static_cast<std::uint8_t>((version[0] << 4) | (version[1] & 0x0F))});
}

// What a Tonewell device holds, as its hooks (on the writing thread) and the world (on the main
// thread) see it.
struct TonewellState {
    bool speakerphone = false;
    QByteArray kernel;
    QByteArray bluetooth;
    ModelIds ids;
    // The USB chip's flash no longer holds a whole image: a burn began (its erase) and was not
    // proven (the digest of a whole image).
    std::atomic_bool usbBroken{false};
    // The USB chip holds the new kernel image; the Bluetooth part (the adapter's one part) the new
    // bt image.
    std::atomic_bool usbNew{false};
    std::atomic_bool bluetoothNew{false};
    std::atomic_int blocks{0};
    // It stopped answering or answered nonsense during this plug: it takes no image it was sent.
    std::atomic_bool astray{false};
    // Upgrade-mode commands the world has answered with a re-enumeration or a restart.
    int machineStartsPlayed = 0;
    int machineEndsPlayed = 0;
};

std::map<const sim::SimDevice*, std::shared_ptr<TonewellState>>& states()
{
    static std::map<const sim::SimDevice*, std::shared_ptr<TonewellState>> all;
    return all;
}

std::shared_ptr<TonewellState> stateOf(const sim::SimDevice* device)
{
    const auto found = states().find(device);
    return found == states().end() ? nullptr : found->second;
}

// The window that runs, if any: whether it waits for the device to come back, and whether any
// window still reads the device.
VXUpgradeView* runningWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) {
            continue;
        }
        for (VXDeviceUpgradeController* overlay : top->findChildren<VXDeviceUpgradeController*>()) {
            VXUpgradeView* view = overlay->isVisible() ? overlay->upgradeView() : nullptr;
            if (view != nullptr && !view->isFinished()) {
                return view;
            }
        }
    }
    return nullptr;
}

bool windowWaitsForReturn()
{
    VXUpgradeView* view = runningWindow();
    return view != nullptr && view->phaseText() == VXLocalized("UpgradePhaseAttach");
}

using Commands = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

int count(const Commands& commands, std::uint8_t command)
{
    return static_cast<int>(std::count(commands.begin(), commands.end(), std::pair{kMachineUnit, command}));
}

// Whether the last upgrade of `unit` that was opened was also closed.
bool closedAfterOpening(const Commands& commands, std::uint8_t unit)
{
    constexpr std::uint8_t kControlStart = 1;
    constexpr std::uint8_t kControlEnd = 4;
    const auto opened = std::find(commands.rbegin(), commands.rend(), std::pair{unit, kControlStart});
    return opened != commands.rend() && std::find(commands.rbegin(), opened, std::pair{unit, kControlEnd}) != opened;
}

// Plays a fault at the share of the run the device holds (0 to 100); `inBurn` while the boot
// loader takes the kernel image.
void playFaults(sim::SimDevice& device, TonewellState& state, double share, bool inBurn, std::atomic_int& unplugAt,
                MidTransferAnswers& answersAt)
{
    auto* speakerphone = dynamic_cast<sim::SimTonewellSpeakerphone*>(&device);
    if (const int percent = answersAt.percent.load(); percent >= 0 && share >= percent) {
        answersAt.percent.store(-1);
        const sim::SimDevice::Answers answers = answersAt.answers.load();
        if (inBurn && speakerphone != nullptr && answers == sim::SimDevice::Answers::Garbage) {
            // The boot loader's frames go astray (a broken escape in every response).
            for (const std::uint8_t code : {zlb::kCommandFlashBegin, zlb::kCommandFlashBlock, zlb::kCommandFlashFinish,
                                            zlb::kCommandFlashEraseRegion, zlb::kCommandFlashMd5sum}) {
                speakerphone->bootLoader().setFault(code, sim::ZlbBootLoaderEngine::Fault::BadEscape);
            }
        } else {
            device.setAnswers(answers);
        }
        state.astray = true;
    }
    if (const int percent = unplugAt.load(); percent >= 0 && share >= percent) {
        unplugAt.store(-1);
        if (inBurn && speakerphone != nullptr) {
            // The user pulls the plug as the block goes out: the chip takes it no more.
            speakerphone->bootLoader().setFault(zlb::kCommandFlashBlock, sim::ZlbBootLoaderEngine::Fault::GoneMidBlock,
                                                1);
        } else {
            device.unplug();
        }
    }
}

} // namespace

bool isTonewellSpeakerphoneUpgrade(const Product& product)
{
    return product.simulator == SimulatorKind::Tonewell && product.upgradeView == QLatin1String(kSpeakerphoneView);
}

bool upgradesThroughTonewell(const Product& product)
{
    return isTonewellSpeakerphoneUpgrade(product) || isAdapterUpgrade(product);
}

std::vector<TonewellFile> tonewellFiles(const Product& product)
{
    std::vector<TonewellFile> files;
    const QString stem = QStringLiteral("/firmware/%1").arg(product.fileStem());
    if (isTonewellSpeakerphoneUpgrade(product)) {
        files.push_back({"kernel", "usb", stem + QStringLiteral("-usb.bin"), kernelImage(product)});
    }
    if (upgradesThroughTonewell(product)) {
        files.push_back({"bt", "ble", stem + QStringLiteral("-ble.bin"), bluetoothImage(product)});
    }
    return files;
}

sim::SimIdentity tonewellSpeakerphoneIdentity()
{
    return sim::SimTonewellSpeakerphone::defaultIdentity();
}

std::unique_ptr<sim::SimDevice> makeTonewellSpeakerphone(sim::SimEnvironment& world, sim::SimIdentity identity)
{
    // Both product ids of a model have the boot loader's 64-byte reports on the one interface.
    for (sim::SimInterface& interface : identity.interfaces) {
        interface.maxInputReportSize = 64;
    }
    return std::make_unique<sim::SimTonewellSpeakerphone>(world.hid, world.usb, std::move(identity));
}

void serveTonewellConfiguration(testsupport::TestHttpServer& server, const Product& product)
{
    if (!upgradesThroughTonewell(product)) {
        return;
    }
    // The product id the page asks for: its own, or for a model of the boot loader its sibling's.
    const devices::ProductRow& row = devices::productRow(product.type);
    std::uint16_t productId = row.hid.empty() ? 0 : row.hid.begin()->id;
    if (isTonewellSpeakerphoneUpgrade(product)) {
        if (const std::uint16_t asked = pages::tonewellModel(product.type).check.configurationProductId; asked != 0) {
            productId = asked;
        }
    }
    const QString model = QStringLiteral("showcase-%1").arg(product.type);
    server.route("POST", QStringLiteral("/v3/firmware/devices/0x%1").arg(productId, 4, 16, QLatin1Char('0')),
                 [model](const testsupport::TestHttpServer::Request&) {
                     return configurationServiceReply(
                         {{QStringLiteral("models"), QJsonArray{QJsonObject{{QStringLiteral("name"), model}}}}});
                 });
    // The addresses of the files are only known once the server runs: the configuration is made per
    // request.
    const std::vector<TonewellFile> files = tonewellFiles(product);
    const QString version = ShowcaseWorld::newVersionText(product);
    server.route(
        "POST", QStringLiteral("/v3/firmware/models/") + model,
        [&server, files, version](const testsupport::TestHttpServer::Request&) {
            QJsonArray groups;
            for (const TonewellFile& file : files) {
                const QString md5 =
                    QString::fromLatin1(QCryptographicHash::hash(file.bytes, QCryptographicHash::Md5).toHex());
                groups.append(configurationGroup(QLatin1String(file.group), version, server.url(file.path), md5));
            }
            return configurationModelReply(groups, version);
        });
}

void tonewellTakesImages(const Product& product, sim::SimDevice& device,
                         const std::shared_ptr<std::atomic_int>& unplugAt,
                         const std::shared_ptr<MidTransferAnswers>& answersAt)
{
    auto* tonewell = dynamic_cast<sim::SimTonewell*>(&device);
    if (tonewell == nullptr || !upgradesThroughTonewell(product)) {
        return;
    }
    auto state = std::make_shared<TonewellState>();
    state->speakerphone = isTonewellSpeakerphoneUpgrade(product);
    state->kernel = kernelImage(product);
    state->bluetooth = bluetoothImage(product);
    if (state->speakerphone) {
        state->ids = modelIds(product);
        // A product of the boot loader's row is one whose USB chip lost its image.
        state->usbBroken = devices::productRow(product.type).fixErrorUpgrade;
    }
    states()[&device] = state;
    tonewell->setUpgradeStatus(kAccepted);

    const std::uint8_t streamUnit = state->speakerphone ? sim::SimTonewell::kBluetoothUnit : kAdapterUnit;
    TonewellState* seen = state.get();
    tonewell->setAfterStreamPacket([tonewell, seen, streamUnit, unplugAt, answersAt](std::uint8_t unit) {
        if (unit != streamUnit) {
            return;
        }
        const double held = static_cast<double>(tonewell->streamed(unit).size()) / seen->bluetooth.size();
        playFaults(*tonewell, *seen, seen->speakerphone ? 50 + 50 * held : 100 * held, false, *unplugAt, *answersAt);
    });
    if (!state->speakerphone) {
        // The adapter asks for a breath twice during its image.
        tonewell->requestPauseAfter({10, 60}, {});
        return;
    }
    auto* speakerphone = static_cast<sim::SimTonewellSpeakerphone*>(tonewell);
    sim::ZlbBootLoaderEngine& engine = speakerphone->bootLoader();
    engine.setRequestHook(
        [speakerphone, &engine, seen, unplugAt, answersAt](const sim::ZlbBootLoaderEngine::Request& request) {
            switch (request.code) {
                case zlb::kCommandFlashEraseRegion:
                    // Whatever the range, the image is no longer whole.
                    seen->usbBroken = true;
                    seen->usbNew = false;
                    seen->blocks = 0;
                    break;
                case zlb::kCommandFlashBlock: {
                    const int blocks = ++seen->blocks;
                    const double held =
                        std::min(1.0, static_cast<double>(blocks) * zlb::kFlashBlockSize / seen->kernel.size());
                    playFaults(*speakerphone, *seen, 50 * held, true, *unplugAt, *answersAt);
                    break;
                }
                case zlb::kCommandFlashMd5sum: {
                    const auto size = static_cast<std::uint32_t>(seen->kernel.size());
                    const std::vector<std::uint8_t> flash = engine.flash(0, size);
                    const bool whole =
                        flash.size() == size && std::memcmp(flash.data(), seen->kernel.constData(), size) == 0;
                    seen->usbBroken = !whole;
                    seen->usbNew = whole;
                    break;
                }
                default:
                    break;
            }
        });
}

void prepareTonewellPlug(SimulatedProduct& product)
{
    auto* tonewell = dynamic_cast<sim::SimTonewell*>(product.device.get());
    const std::shared_ptr<TonewellState> state = stateOf(product.device.get());
    if (tonewell == nullptr || state == nullptr) {
        return;
    }
    const std::array<std::uint8_t, 3> fresh = ShowcaseWorld::newVersion(*product.product);
    // A Bluetooth image streamed whole and closed is what that part runs from now on (unless the
    // device had gone astray meanwhile).
    const std::uint8_t streamUnit = state->speakerphone ? sim::SimTonewell::kBluetoothUnit : kAdapterUnit;
    if (!state->astray.exchange(false) && tonewell->streamed(streamUnit) == state->bluetooth &&
        closedAfterOpening(tonewell->upgradeCommands(), streamUnit)) {
        state->bluetoothNew = true;
    }
    const QByteArray bluetooth = versionWord(state->bluetoothNew ? fresh : kOldVersion);
    sim::Report9Store& store = tonewell->report9Store();
    if (!state->speakerphone) {
        store.setValue(kAdapterUnit, 1, 0, 4, bluetooth);
        return;
    }
    auto* speakerphone = static_cast<sim::SimTonewellSpeakerphone*>(tonewell);
    // A fault of the last run is over.
    speakerphone->bootLoader().clearFaults();
    const QByteArray usb = versionWord(state->usbNew ? fresh : kOldVersion);
    store.setValue(kMachineUnit, 1, 0, 4, usb);
    store.setValue(sim::SimTonewell::kUsbUnit, 1, 0, 4, usb);
    store.setValue(sim::SimTonewell::kBluetoothUnit, 1, 0, 4, bluetooth);
    const std::uint16_t productId = state->usbBroken ? state->ids.bootLoader : state->ids.running;
    if (productId != 0 && productId != speakerphone->identity().productId) {
        sim::SimIdentity identity = speakerphone->identity();
        identity.productId = productId;
        speakerphone->setIdentity(identity);
    }
}

bool playTonewellRestart(ShowcaseWorld& world, SimulatedProduct& product, SimulatedProduct* stranger)
{
    auto* tonewell = dynamic_cast<sim::SimTonewell*>(product.device.get());
    const std::shared_ptr<TonewellState> state = stateOf(product.device.get());
    if (tonewell == nullptr || state == nullptr || !tonewell->isPlugged()) {
        return false;
    }
    const auto commands = tonewell->upgradeCommands();
    const int starts = count(commands, kMachineStart);
    const int ends = count(commands, kMachineEnd);
    bool restart = false;
    if (state->speakerphone && starts > state->machineStartsPlayed &&
        restartMayCome(world, product, windowWaitsForReturn())) {
        // Into upgrade mode: it leaves and comes back as it was.
        state->machineStartsPlayed = starts;
        restart = true;
    } else if (ends > state->machineEndsPlayed && restartMayCome(world, product, runningWindow() == nullptr)) {
        // Out of upgrade mode: it restarts into what it now holds.
        state->machineEndsPlayed = ends;
        state->machineStartsPlayed = starts;
        restart = true;
    }
    if (!restart) {
        return false;
    }
    product.restartGoesAhead = -1;
    world.restart(product, stranger);
    product.upgraded = product.upgraded || (state->bluetoothNew && (!state->speakerphone || state->usbNew));
    return true;
}

bool tonewellWasWritten(const SimulatedProduct& product)
{
    auto* tonewell = dynamic_cast<sim::SimTonewell*>(product.device.get());
    if (tonewell == nullptr) {
        return false;
    }
    auto* speakerphone = dynamic_cast<sim::SimTonewellSpeakerphone*>(tonewell);
    if (speakerphone != nullptr && !speakerphone->bootLoader().requests().empty()) {
        return true;
    }
    return tonewell->streamPackets() > 0;
}

bool recordKeepsVersion(const Product& product)
{
    return !isTonewellSpeakerphoneUpgrade(product);
}

QString shownNewVersion(const Product& product, const QString& newVersion)
{
    // The USB part's and the Bluetooth part's, both new.
    return isTonewellSpeakerphoneUpgrade(product) ? newVersion + QLatin1Char('/') + newVersion : newVersion;
}

} // namespace showcase
