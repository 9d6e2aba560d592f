#include "ShowcaseSpeakerphones.h"

#include "ShowcaseWorld.h"

#include "foundation/language/VXLanguageManager.h"
#include "pages/VXDeviceUpgradeController.h"
#include "pages/VXUpgradeView.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"

#include <QApplication>

namespace showcase {

namespace {

bool twoParts(const Product& product)
{
    return product.upgradeView == QLatin1String("VXSpeakerUpgradeView");
}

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
double shareHeld(const sim::SimSpeakerphone& speaker, bool bothParts)
{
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

bool pullsFirmware(const Product& product)
{
    return product.simulator == SimulatorKind::Speakerphone &&
           (product.upgradeView == QLatin1String("VXQ10UpgradeView") || twoParts(product));
}

void preparePull(const Product& product, sim::SimSpeakerphone& speaker,
                 const std::shared_ptr<std::atomic_int>& unplugAt, const std::shared_ptr<MidTransferAnswers>& answersAt)
{
    if (!pullsFirmware(product)) {
        return;
    }
    speaker.setPullsFirmware(true);
    const bool bothParts = twoParts(product);
    speaker.setAfterPulledPacket([&speaker, unplugAt, answersAt, bothParts] {
        const double held = shareHeld(speaker, bothParts) * 100;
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

bool playRestartAfterPart(ShowcaseWorld& world, SimulatedProduct& product, SimulatedProduct* stranger)
{
    auto* speaker = dynamic_cast<sim::SimSpeakerphone*>(product.device.get());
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
