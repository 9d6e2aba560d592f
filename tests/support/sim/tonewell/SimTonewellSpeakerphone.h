#pragma once

#include "support/sim/tonewell/SimTonewell.h"
#include "support/sim/tonewell/ZlbBootLoaderEngine.h"

#include <memory>

namespace sim {

// A Tonewell speakerphone as its upgrade meets it: one vendor HID interface (usage page 0x84,
// usage 0x84, 64-byte input reports) that carries the report-9 commands and report-10 streams of
// SimTonewell and, on stream channel 1, the frames of its USB chip's ZLB boot loader
// (ZlbBootLoaderEngine), which the raw HID access opens by path beside the device record.
//
// Its answers' statuses are scripted (setUpgradeStatus()); its re-enumeration after the machine
// upgrade is the test's: unplug() and plug() again at its location, elsewhere, under the model's
// other product id, or never.
//
// Threads: as SimDevice.
class SimTonewellSpeakerphone : public SimTonewell {
public:
    // Answers stop before this simulator's members go.
    ~SimTonewellSpeakerphone() override { stopAnswering(); }
    static constexpr std::uint16_t kBootLoaderUsagePage = 0x84;
    static constexpr std::uint16_t kBootLoaderUsage = 0x84;

    SimTonewellSpeakerphone(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                            SimIdentity identity = defaultIdentity());
    static SimIdentity defaultIdentity();
    // The same interface without the boot loader's usage (a unit that cannot be burned).
    static void dropBootLoaderUsage(SimIdentity& identity);

    ZlbBootLoaderEngine& bootLoader() { return *engine_; }
    // The first `size` bytes of the chip's flash.
    QByteArray flash(std::uint32_t size) const;

private:
    std::shared_ptr<ZlbBootLoaderEngine> engine_ = std::make_shared<ZlbBootLoaderEngine>();
};

} // namespace sim
