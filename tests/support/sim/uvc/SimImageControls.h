#pragma once

#include "platform/uvc/UvcDescriptorBuilder.h"

#include "platform/uvc/SimulatedUvcCamera.h"

#include <cstdint>

namespace sim {

// The image controls of an ordinary webcam's video-control interface, as such a camera answers
// them: a camera terminal and a processing unit in its descriptors, and for every control its
// range, step, default and a current value that sits where a camera left to itself keeps it
// (never at the bottom of its range). Some firmware puts switches on controls a fixed-focus
// camera has no use for (privacy on focus-abs, the flips on iris-abs or roll-abs): such a camera
// answers focus 0, and iris and roll 0, with every switch off.
//
//   terminal (id 1)            range            step  default  current
//   auto-exposure-mode         bitmap 0x09      -     8        8 (aperture priority)
//   exposure-time-abs          3..2047          1     156      312
//   focus-abs                  0..1023          1     0        `focus` (320 unless given)
//   auto-focus                 0..1             1     1        1
//   iris-abs                   0..3             1     0        0
//   zoom-abs                   100..400         1     100      150
//   roll-abs                   0..3             1     0        0
//   pan-tilt-abs               ±180000 each     3600  0,0      0,0 (straight ahead)
//   processing unit (id 2)
//   backlight-compensation     0..2             1     1        1
//   brightness                 -64..64          1     0        12
//   contrast                   0..100           1     50       56
//   power-line-frequency       0..2             1     1        1 (50 Hz)
//   hue                        -40..40          1     0        4
//   saturation                 0..128           1     64       72
//   sharpness                  0..15            1     4        6
//   white-balance-temp         2800..6500       10    4600     5000
//   auto-white-balance-temp    0..1             1     1        1
//
// The units sit at ids 1 and 2 so that a module's own extension unit (3 or 4 in the camera
// chips' simulators) keeps its id; the output terminal is id 5.
//
// Threads: as SimulatedUvcCamera.
class SimImageControls {
public:
    static constexpr std::uint8_t kTerminal = 1;
    static constexpr std::uint8_t kProcessingUnit = 2;
    static constexpr std::uint8_t kOutputTerminal = 5;

    // The controls' descriptors (header, terminal, processing unit, output terminal).
    static QByteArray descriptors();
    // The terminal and the processing unit of descriptors(), for a camera that adds units of its
    // own (a chip's extension unit) before its output terminal.
    static platform::UvcDescriptorBuilder controlUnits();
    static constexpr std::int64_t kFocus = 320;

    // Fills `camera`'s control table with every control above.
    static void install(platform::SimulatedUvcCamera& camera, std::int64_t focus = kFocus);
    // A camera with descriptors() and every control installed.
    static std::shared_ptr<platform::SimulatedUvcCamera> makeCamera(std::int64_t focus = kFocus);
};

} // namespace sim
