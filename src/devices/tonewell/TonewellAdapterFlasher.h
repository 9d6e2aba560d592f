#pragma once

#include "devices/report/FirmwareStream.h"
#include "devices/tonewell/TonewellCommands.h"
#include "devices/update/Flasher.h"

#include <QString>

#include <cstdint>
#include <functional>

class VXTonewellDevice;

namespace firmware {

// The Tonewell adapter's upgrade: one image, the Bluetooth one, all addressed to unit 0.
//
//   Check    the file is there and not empty
//   Prepare  "machine upgrade": upgrade mode on, and its acceptance (9/0/0, 0x20)
//   Prepare  "control upgrade": the image's upgrade opened, and its acceptance (9/0/1, 0x20)
//   Write    "stream file": 3 s, the report-10 stream on channel 0 (cancellable), 50 ms, the
//            image's upgrade closed
//   Write    "control end": its acceptance (9/0/4, 0x20), then upgrade mode off
//   Write    "machine end": its acceptance (9/0/5, 0x20) is the success
// While the stream runs, the adapter's "too fast" report ([10, 0x1F, .., .., 0x40]) makes the
// transfer pause once for 0.5 s after the packet in hand.
Flasher tonewellAdapterFlasher(const QString& path);

// Sends one upgrade command of a Tonewell device (`send`) and waits for the device's answer to
// the upgrade setting `answer` (its acknowledgement by the family's table): status 0x20 is
// acceptance, another status a failure ("control upgrade begin: refused (status 0x21)"); the
// answer must come within 10 s.
StepResult tonewellCommand(FlashSession& session, const char* what, tonewell::Setting answer,
                           const std::function<int(VXTonewellDevice&)>& send);

// How a Tonewell upgrade sends one image to one unit.
struct TonewellImage {
    std::uint8_t unit = 0;
    std::int64_t pauseBeforeMs = 0;
    // The device's transfer: the adapter's (a breath when asked) or the speakerphone's (pauses at
    // the end of the file).
    report::FirmwareStreamResult (VXTonewellDevice::*transfer)(const QString& path, std::uint8_t control,
                                                               const report::FirmwareStreamControl& stream) = nullptr;
    const char* endName = "control end";
};

// The image step of a Tonewell upgrade: the pause, the report-10 stream (a stop between
// packets), 50 ms, the unit's upgrade closed and its acceptance. The stream's percentage moves
// the step's share of the bar (Step::weight; the whole bar in a flasher without weights).
StepResult tonewellImage(FlashSession& session, const QString& path, const TonewellImage& image);

} // namespace firmware
