#pragma once

#include "devices/update/Flasher.h"

#include <QString>

#include <cstdint>

namespace firmware {

// The two-part upgrade of the full speakerphones (the speakerphone upgrade view's device
// types): the main firmware, which the device pulls piece by piece with its own data requests,
// then its restart, then the Bluetooth firmware, which is pushed as a stream.
//
//   Check    "identity": the device's UUID (MAC on the model that has no UUID reply) is known:
//            the one its page stored, else read from the device before anything is written;
//            a device that does not tell it fails the run here
//   Check    both files are there and not empty
//   Prepare  "start main": the start of part 0 with the main file's length
//   Write    "main firmware": each data request [.., 0xFA, 0, .., offset, length] is answered with
//            one packet of that slice; the end of part 0 (3/3, part 0) ends the step: 0x20 leads
//            on, any other status fails the run at once
//   Attach   "back": the device restarts; it is taken back at the same USB location, or by its
//            UUID (or, on the model that has no UUID reply, its MAC address) read back from it
//            3 s after it arrived; another speakerphone arriving meanwhile is asked too and, not
//            being the one flashed (or not answering), passed over while the wait goes on
//   Prepare  "start bluetooth": the start of part 1 (2 s after the return on the MAC model), and
//            its acceptance (3/1, status 0x20, part 1)
//   Write    "bluetooth firmware": the stream, 1 s, the finish report
//   Write    "finish": the end of part 1 (3/3, part 1): 0x20 is success
// Progress: the main part is 0 to 50 %, the Bluetooth part 50 to 100 %, from the device's own
// percentages (3/2) and the slices it asked for.
// The device restarts after the main part's successful end and after the Bluetooth part's end: its
// going is expected from the moment that report arrives on the main thread (Flasher::onReport), not
// once a step has taken it, since the removal may be handled first.
Flasher speakerphoneFlasher(std::uint64_t deviceType, const QString& mainPath, const QString& bluetoothPath);

// The single-part form of the Q10: the main firmware only, pulled the same way, with progress
// 0 to 100 %; the end of the part (3/3, whatever its part byte) is the verdict, and the device's
// restart after it is expected from its arrival on.
Flasher q10Flasher(const QString& mainPath);

} // namespace firmware
