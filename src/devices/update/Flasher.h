#pragma once

#include "devices/core/VXUSBDevice.h"
#include "devices/update/UpdateResult.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class VXHIDDevice;

namespace firmware {

class FlashSession;

// One step of a flasher: a function the engine runs on its worker thread, in the flasher's order.
//
// A step blocks for as long as it needs (writing a file, waiting for a reply) and talks to the
// device and the engine only through the session. The engine watches it:
//   idleTimeoutMs   > 0: the step fails when it shows no activity for this long. Activity is
//                   progress, a report from the device, a report the step acknowledges with
//                   session.activity(), a line of output of an external tool: a long transfer
//                   never times out while it moves, a silent device does.
//   cancellable     a cancel() during this step stops it (nothing is half-done that cannot be
//                   left so). During other steps cancel() is refused.
//   deviceMayLeave  the device leaving the bus during this step is expected (a boot-mode switch,
//                   the reset after the last packet), not a failure; between two such steps too,
//                   and from the run's start when the first step lets it.
//                   A step can also expect one removal itself with session.expectRemoval().
//   weight          the step's share of the run's progress, in percent (a fraction where whole
//                   percent cannot say it: three images take 100.0 / 3 each): the shares follow
//                   one another in the order of the steps, and the step's
//                   session.stepProgress(0..100) moves the bar across its own share. A share
//                   starts at the whole percent where the ones before it end, and its progress is
//                   counted in whole percent from there: the thirds of 100 run 0-33, 33-66, 66-99.
//                   Shares that add up to less than 100 leave the rest to what the device does
//                   after the last of them; shares over 100 are scaled down to fit, unless the
//                   flasher cuts them at the end of the bar (Flasher::sharesCutAtTheEnd). A
//                   flasher without weights shows progress() as it is.
// Steps of the Cleanup phase run also after a failure or a cancellation.
struct Step {
    Phase phase = Phase::Write;
    QString name;
    std::function<StepResult(FlashSession& session)> run;
    std::int64_t idleTimeoutMs = 0;
    bool cancellable = false;
    bool deviceMayLeave = false;
    double weight = 0;
};

// Who a device is, for the check that the device coming back after a reset is the one flashed.
struct DeviceIdentity {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint32_t locationId = 0;
    QString serialNumber;
    // What the family reads back from the device to name it (a UUID, a MAC address); empty
    // when the family names none.
    QString familyIdentity;

    static DeviceIdentity of(const VXUSBDevice& device);
};

// Which arriving device counts as the one being flashed.
//
// Only devices of the listed products are looked at (the family's normal and boot-loader
// identities; empty: the vendor and product the device had at the start). Of those:
//   - at the same USB location: accepted, unless both it and the original have a serial
//     number and they differ (another device of the model plugged into the same port) -
//     families whose boot loader reports another serial set `serialChangesAcrossReset`;
//   - at another location: accepted only when it proves to be the same device: the family's
//     identity (identityOf, read back from the candidate) or, without one, the serial number
//     is the same and not empty. Many units of a model share a constant serial number, so one
//     is taken on its serial only once the original location has stayed empty for
//     FlashSession::kOtherPortGraceMs and it is the one unit of those products that arrived at
//     another location since the device left; the original location is always preferred.
// A record that has gone again (an arrival told after its removal) is never taken. Any other
// device of those products at the original location ends the run as a failure: the engine never
// goes on flashing a device it cannot tell is the one it started with.
struct SameDeviceRule {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> products;
    bool serialChangesAcrossReset = false;
    // Reads the family identity of a device (runs on the worker; may talk to the device through
    // the session). Called once for the device at the start and for each candidate at another
    // location.
    std::function<QString(FlashSession& session, const VXUSBDevicePtr& device)> identityOf;
};

// A flasher: a named list of steps and the rule for its device's return.
//   firmware::Flasher flasher{.name = "camera", .steps = {...}};
// See README.md in this folder for a worked example.
struct Flasher {
    QString name;
    std::vector<Step> steps;
    SameDeviceRule sameDevice;
    // Optional: sees each report of the device as it arrives, on the main thread, before any step
    // does: flow control that must act while a step is busy writing (a device asking for a pause).
    std::function<void(VXHIDDevice& device, const QByteArray& report)> onReport;
    // Optional: whether a report is nonsense, one the device never sends while its firmware works
    // (main thread). A device whose last word was nonsense and that then left restarted on its own:
    // the run is told as one the device gave no answer to, not as a removal.
    std::function<bool(VXHIDDevice& device, const QByteArray& report)> isNonsense;
    // Step weights that add up to more than 100 are scaled down to fit the bar, unless this is
    // set: then they run on past its end and the bar stops at 100 (a family whose bar starts at
    // its restart's share and reaches 100 before the transfer ends).
    bool sharesCutAtTheEnd = false;
    // Optional: how this family's progress is also announced (its notification, its delegate
    // slot); main thread, once per change, after the listener's progress.
    std::function<void(int percent)> announceProgress;
};

} // namespace firmware
