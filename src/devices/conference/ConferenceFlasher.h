#pragma once

#include "devices/conference/ConferenceFileTransfer.h"
#include "devices/core/VXUSBDevice.h"
#include "devices/update/Flasher.h"

#include <QString>

#include <functional>

namespace firmware {

class FlashSession;

// Where a conference camera's serial port is: by default the port the platform's port list holds
// for the USB device at the camera's location (conferenceSerialPortOf()).
using SerialPortFinder = std::function<QString(const VXUSBDevice& camera)>;

// The serial port of the camera being flashed: `findPort`'s answer, or without a finder the port
// the session's port list holds at the camera's location.
QString serialPortOfCamera(FlashSession& session, const SerialPortFinder& findPort);

// The images of a conference camera's upgrade; an empty path is an image not to be written.
struct ConferenceImages {
    QString donglePath; // the Bluetooth image of its dongle, streamed in HID reports
    QString cameraPath; // the camera image, sent over the camera's serial port
    // The MD5 each file must have (the firmware description's); empty: not checked.
    QString dongleMd5;
    QString cameraMd5;
};

// The conference camera (device type 28): the dongle image first, then the camera image.
//
//   Check    the files are there, not empty, with their MD5; the camera's version (when the
//            camera image goes)
//   Prepare  "download status": the files are ready (3/6, 1)
//   Prepare  "dongle begin": begin of mode 1 with the dongle file's length; 3/1 0x20, mode 1
//   Write    "dongle image": the file in 64-byte reports 8 (VXKJ1Device::streamDongleFile)
//   Write    "dongle taken": the camera's own percentages (3/2 with byte 9 = 1) up to 100
//   Write    "dongle end": end of mode 1; 3/3 0x20 with mode 1 is done, another status a refusal
//   Prepare  "camera begin": begin of mode 0 with the camera file's length; 3/1 0x20, mode 0
//   Write    "camera image": the file over the serial port (sendConferenceFile)
//   Write    "camera end": end of mode 0; 3/5 0x20, mode 0: the camera restarts
//   Attach   "restart": the same camera back (its serial number), within 456 s
//   Reload   "version": its version must differ from the one before
// Progress goes in quarters: the dongle image 25-50 by the camera's percentages, the camera
// image 50-75 by the packages sent, 75 while the camera restarts, 100 at the end.
Flasher conferenceFlasher(const ConferenceImages& images, SerialPortFinder findPort = {});

// The Pro conference camera (device type 29): the camera image only, announced as "update.zip",
// whatever the file is called, with the preview of the shared capture session stopped once the
// camera accepts it; 3/3 0x20 after the end is a success without the restart. Progress
// in thirds: the camera image 33-66, 66 while the camera restarts, 100 at the end.
Flasher conferenceProFlasher(const QString& cameraPath, const QString& cameraMd5 = {}, SerialPortFinder findPort = {});

} // namespace firmware
