#pragma once

#include "devices/conference/ConferenceFlasher.h"
#include "devices/update/Flasher.h"

#include <QString>

#include <cstdint>

namespace firmware {

// The images of an upgrade of the QLX family, each with the MD5 its firmware description gives.
struct QlxImages {
    QString kernelPath;
    QString kernelMd5;
    QString vendorPath;
    QString vendorMd5;
    QString mcuPath; // the QLX camera (type 34)
    QString mcuMd5;
    QString dtbPath; // the Y480 (type 33)
    QString dtbMd5;
};

// The cameras driven by VXKJ1Device that take their images over the serial port in a row: the
// W320 2K (type 14), the W340Pro 4K (25), the Y480 (33) and the QLX camera (34).
//
//   14   kernel as "boot.img", its MD5 told over HID first; 26000-byte packages
//   25   kernel, vendor; 450-byte packages; an upgrade id the camera must hold, a restart into its
//        upgrade mode when it is not in it yet (12 s), and its completion and id after flashing
//   33   kernel, vendor, DTB, each followed by its digest file ("<name>.md5.txt"); 26000
//   34   kernel, vendor, MCU, each followed by its digest file; 450; it may leave and come back
//        once to erase before it flashes
//
//   Check    the files with their MD5; the version (not 25)
//   Prepare  14: the MD5; 25: upgrade mode, upgrade id; the begin (3/1 0x20), then the preview of
//            the shared capture session stops (25: only after the restart below)
//   Detach   25 not yet in its upgrade mode: it restarts into it and must hold the upgrade id
//   Write    each file over the serial port
//   Write    "flashing": 0.5 s, the end (3/5), then the camera's state 3/2: 5 flashed (it
//            restarts), 6 or 7 failed; 3 on the QLX camera: it erases first
//   Detach   34 that erases: its return from erasing, which is not the end
//   Attach   "restart": the same camera back (serial number or port)
//   Reload   14, 33, 34: the version must differ from the one before; 25: complete (3/3 0x20) and
//            still holding the upgrade id
// Progress: 30 at the begin, ten points per file sent (a digest file counts as one), 90 while the
// camera flashes and restarts, 100 at the end.
//
// Any other device type gives a flasher that fails its first step.
Flasher qlxFlasher(std::uint64_t deviceType, const QlxImages& images, SerialPortFinder findPort = {});

// How a window's bar moves while the camera restarts after flashing (the run's Attach phase):
// from `from`, `pointsPerSecond` a second, up to 99. The W340Pro 4K shows 99 from the first second
// (its return is awaited for only about 15 s); the others climb a tenth of a point a second from 90.
struct QlxRestartClimb {
    double from = 90;
    double pointsPerSecond = 0.1;
};
QlxRestartClimb qlxRestartClimb(std::uint64_t deviceType);

} // namespace firmware
