#pragma once

#include "ShowcaseCatalogue.h"
#include "ShowcaseUpgrade.h"

#include "support/sim/SimDevice.h"

#include <atomic>
#include <memory>

namespace sim {
class SimSpeakerphone;
} // namespace sim

namespace showcase {

class ShowcaseWorld;
struct SimulatedProduct;

// The speakerphones whose upgrade window has the device pull its main firmware (the Q10's window,
// and the two-part window of the Q10 Plus, Q14 Max and Q17, which then pushes the Bluetooth
// firmware after the device's restart).
bool pullsFirmware(const Product& product);
// The speakerphone with a BX1565 Bluetooth audio chip (the Selka Plus): its main processor takes
// two images in acknowledged blocks, then the chip SDK writes the chip's image, the chip reboots
// and the device comes back.
bool takesBlocksAndChip(const Product& product);
// The devices whose upgrade is their BX1565 chip's alone (the ES18 headset, the X35 adapters): the
// chip SDK writes the chip's image, the chip reboots, and the device comes back.
bool takesChipOnly(const Product& product);
// Plugs the chip of such a device into the world's chip SDK registry (for the world's first device
// of the model, not a twin), expecting the world's image; nothing for other devices.
void prepareChipOnly(ShowcaseWorld& world, const Product& product, sim::SimDevice& device);
// Makes the BX1565 chip of `product` play `kind` (unplug: the chip and the device leave; silence:
// the chip answers nothing more; garbage: nonsense in place of its answers) once the run holds
// `percent` % (the Selka Plus's chip part is its last 40 %); false when the fault is not the
// chip's to play (no such chip, or a share its USB part plays).
bool playFaultInBluetoothChip(ShowcaseWorld& world, SimulatedProduct& product, UpgradeFault::Kind kind, int percent);
// The chip answers again as it should and is back (a fault is over).
void clearChipFault(ShowcaseWorld& world, SimulatedProduct& product);

// How a device answers from a share of its transfer on (percent < 0: as it should throughout).
struct MidTransferAnswers {
    std::atomic_int percent{-1};
    std::atomic<sim::SimDevice::Answers> answers{sim::SimDevice::Answers::Normal};
};

// Switches the simulator's pulled upgrade on. The device leaves the bus by itself once it holds
// `unplugAt` % of the run (the main part counting as the first half of a two-part run), and from
// `answersAt.percent` % on answers as it says, however far the window got between two looks; a
// negative percentage: that never happens. For the Selka Plus the block upgrade is switched on
// instead, the faults count its USB part's blocks, and (for the `world`'s first device of the
// model, not a twin) the chip behind it is plugged into a chip SDK registry of the world's own
// over a simulated HID backend, expecting the world's image.
void preparePull(ShowcaseWorld& world, const Product& product, sim::SimSpeakerphone& speaker,
                 const std::shared_ptr<std::atomic_int>& unplugAt,
                 const std::shared_ptr<MidTransferAnswers>& answersAt);

// Another speakerphone of the model tells a UUID and MAC address of its own.
void giveTwinIdentity(sim::SimDevice& device);

// Whether a device's restart may come now: once its window is ready for it (`windowReady`: it has
// taken the device's last word, the kind world's order), or, under seeded timing and as the seed
// chooses for each restart, at once, as a real device restarts without waiting for anyone. The
// caller that plays the restart sets product.restartGoesAhead back to -1.
bool restartMayCome(ShowcaseWorld& world, SimulatedProduct& product, bool windowReady);

// Plays the restart a speakerphone asked for at the end of a part (or, for the Selka Plus, that
// its chip's commit brought): it leaves the bus and comes back
// (after `stranger`, where one is to arrive meanwhile) with the version of the parts it now holds.
// It restarts only once the upgrade window no longer waits for its last report: as a real one,
// whose reboot takes far longer than the host needs to read that report. True when it restarted.
bool playRestartAfterPart(ShowcaseWorld& world, SimulatedProduct& product, SimulatedProduct* stranger);

} // namespace showcase
