#pragma once

#include "devices/update/Flasher.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace firmware {

// One controller of the KJ3 conference camera to be written: 1 "audio", 2 "image".
struct Kj3Controller {
    QString name;
    std::uint8_t id = 0;
    QString path; // the firmware file on disk
};

// The KJ3 conference camera (type 30): its controllers, audio before image, over the camera's
// USB CDC serial port with the Orbus upgrade client (VXKJ3UpgradeModel), one request in flight.
//
//   Check    each file is there, its name plain ASCII of 1 to 255 bytes, its size at most
//            0x7FFFFFFF - before the first frame
//   Prepare  "port": the camera's port by its serial number and USB location (the matcher),
//            looked for up to 10 times 0.5 s apart; the client; command 0
//   Write    per controller: 1 select, 2 header (0x00, size LE, name length, name), the file in
//            2048-byte data frames read from disk (stop and wait), 3 digest (controller, 0x00,
//            32 lower-case hex digits), 4 finish, then the camera's own result (command 6)
//   Write    "close": command 5 - its acknowledgement is the success (the camera is not
//            followed through a restart)
//   Cleanup  the client lets the port go
// Every request and data frame must be answered with 0x20; 0x40 or any other status fails. A
// result for the other controller, one that is not two bytes, or one of an unknown status is
// logged and the wait goes on.
//
// Progress: 10 when it starts (the files are ready); controller i of n streams from
// 10 + 80 i / n to 10 + 80 (i + 1) / n; while the last controller's result is awaited the bar
// climbs from 90 one point a second up to 99; 99 on that result, 100 on the acknowledgement of 5.
//
// Limits the camera's protocol leaves open: a port that never opens fails command 0 after
// kPortOpenLimitMs; a finish (command 4) not acknowledged, or acknowledged without a result,
// within kControllerResultLimitMs fails; command 5 not acknowledged within kCloseLimitMs fails.
Flasher kj3Flasher(const std::vector<Kj3Controller>& controllers);

inline constexpr int kKj3PortLooks = 10;
inline constexpr std::int64_t kKj3PortLookPauseMs = 500;
inline constexpr int kKj3ChunkBytes = 2048;
inline constexpr std::int64_t kKj3PortOpenLimitMs = 30000;
inline constexpr std::int64_t kKj3ControllerResultLimitMs = 15 * 60 * 1000;
inline constexpr std::int64_t kKj3CloseLimitMs = 2 * 60 * 1000;
// Commands 0 to 3 and data frames: the client's own response timer (10 s) ends them; this only
// guards against a completion that never comes.
inline constexpr std::int64_t kKj3RequestLimitMs = 60000;

} // namespace firmware
