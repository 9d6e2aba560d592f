#pragma once

#include "ShowcaseCatalogue.h"
#include "ShowcaseSpeakerphones.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace sim {
class SimDevice;
class SimEnvironment;
struct SimIdentity;
} // namespace sim
namespace testsupport {
class TestHttpServer;
}

namespace showcase {

class ShowcaseWorld;
struct SimulatedProduct;

// The Tonewell-edition upgrades: the speakerphones, whose kernel image is burned into their USB
// chip's flash through its ZLB boot loader and whose bt image is then streamed to their Bluetooth
// part, and the adapter, which takes its one bt image in a stream of its own.
//
// The speakerphone plays what the real one does around its upgrade: it re-enumerates once it has
// accepted upgrade mode, and restarts after the upgrade's end with the versions of what it holds.
// A speakerphone whose USB chip no longer holds a whole image (a burn cut short) comes back in its
// boot loader, under its model's second product id, whose page offers the repair; once repaired it
// comes back under its model's first product id. A Bluetooth image cut short leaves the old one.
//
// Threads: main thread, except the simulators' hooks (the writing thread).

// Whether the world plays the Tonewell speakerphone's or the Tonewell adapter's upgrade window.
bool upgradesThroughTonewell(const Product& product);
bool isTonewellSpeakerphoneUpgrade(const Product& product);

// A file the loopback server serves for a Tonewell product, under the manifest's part that names
// it ("kernel", "bt") and the configuration's firmware group ("usb", "ble").
struct TonewellFile {
    const char* part;
    const char* group;
    QString path;
    QByteArray bytes;
};
std::vector<TonewellFile> tonewellFiles(const Product& product);

// The speakerphone's simulator, with its boot loader behind its vendor interface (usage page and
// usage 0x84, 64-byte reports): its identity to start from, and the simulator of `identity`.
sim::SimIdentity tonewellSpeakerphoneIdentity();
std::unique_ptr<sim::SimDevice> makeTonewellSpeakerphone(sim::SimEnvironment& world, sim::SimIdentity identity);

// Answers the firmware-configuration service's questions about `product` on `server` (the pages
// of the models that ask it rather than a manifest): the product id its page asks for names a
// model whose configuration offers the product's files in their groups.
void serveTonewellConfiguration(testsupport::TestHttpServer& server, const Product& product);

// Sets up the simulator to take an upgrade as the real device does: it accepts the upgrade
// commands, and plays the faults of a run at a share of the run it holds (the burn the first
// half, the Bluetooth image the second; the adapter's one image the whole): it leaves the bus at
// `unplugAt` %, and answers as `answersAt` says from its percentage on.
void tonewellTakesImages(const Product& product, sim::SimDevice& device,
                         const std::shared_ptr<std::atomic_int>& unplugAt,
                         const std::shared_ptr<MidTransferAnswers>& answersAt);

// What the device is as it is plugged: the product id and versions of what it holds now (after
// a restart, a burn cut short or a repair). Call before every plug.
void prepareTonewellPlug(SimulatedProduct& product);

// Plays the re-enumeration a speakerphone makes once it has accepted upgrade mode (while the
// window waits for it) and the restart of a device once its upgrade has ended (once no window reads
// it any more), after `stranger` where one is to arrive meanwhile. True when it restarted.
bool playTonewellRestart(ShowcaseWorld& world, SimulatedProduct& product, SimulatedProduct* stranger);

// Whether anything was written to the device's firmware (its flash or a stream).
bool tonewellWasWritten(const SimulatedProduct& product);

// Whether the device record keeps the version its page shows (a Tonewell speakerphone's page
// keeps its two versions to itself); and the text of the new version the page then shows.
bool recordKeepsVersion(const Product& product);
QString shownNewVersion(const Product& product, const QString& newVersion);

} // namespace showcase
