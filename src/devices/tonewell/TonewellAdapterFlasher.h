#pragma once

#include "devices/report/FirmwareStream.h"
#include "devices/tonewell/TonewellCommands.h"
#include "devices/update/Flasher.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class VXTonewellDevice;

namespace firmware {

// The Tonewell adapter's upgrade: one image, the Bluetooth one, all addressed to unit 0.
//
//   Check    the file is there and not empty
//   Prepare  "machine upgrade": upgrade mode on, and its acceptance (9/0/0, 0x20)
//   Prepare  "control upgrade": the image's upgrade opened, and its acceptance (9/0/1, 0x20)
//   Write    "stream file": 3 s, the report-10 stream on channel 0 (cancellable; 5 s without a
//            packet written ends it)
//   Write    "control end": 50 ms, the image's upgrade closed, and its acceptance (9/0/4, 0x20)
//   Write    "machine end": upgrade mode off; its acceptance (9/0/5, 0x20) is the success
// While the stream runs, the adapter's "too fast" report ([10, 0x1F, .., .., 0x40]) makes the
// transfer pause once for 0.5 s after the packet in hand.
Flasher tonewellAdapterFlasher(const QString& path);

// A Tonewell device answers each upgrade command within this. Its upgrade windows wait without a
// limit, which would leave a silent device's window open for ever.
inline constexpr std::int64_t kTonewellAnswerWaitMs = 10000;
// A stream step in which no packet could be written for this long has lost its device. The
// report-10 packets go out back to back (0.15 s apart at the end of the speakerphone's file, one
// breath of 0.5 s when the adapter asks for it), so a working device never holds a write this long.
inline constexpr std::int64_t kTonewellStreamIdleMs = 5000;

// Sends one upgrade command of a Tonewell device (`send`) and waits for the device's answer to
// the upgrade setting `answer` (its acknowledgement by the family's table): status 0x20 is
// acceptance, another status a failure ("control upgrade begin: refused (status 0x21)"); the
// answer must come within kTonewellAnswerWaitMs ("control upgrade end: no reply within 10000 ms").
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

// The two steps that send one image of a Tonewell upgrade to its unit, and close it:
//   `streamName`  Write: the pause, the report-10 stream (a stop between packets); cancellable,
//                 and silent for kTonewellStreamIdleMs only when the device takes no packet.
//                 The stream's percentage moves this step's share of the bar (`weight`).
//   `endName`     Write: 50 ms, the unit's upgrade closed, and its acceptance: that wait has its
//                 own limit (kTonewellAnswerWaitMs), so a device that never answers ends the run
//                 with the command it was waiting for, not with the stream's silence.
std::vector<Step> tonewellImageSteps(const char* streamName, const QString& path, const TonewellImage& image,
                                     double weight);

} // namespace firmware
