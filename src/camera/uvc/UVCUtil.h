#pragma once

#include "camera/uvc/UVCController.h"

#include <getopt.h>

#include <cstdint>
#include <cstdio>
#include <memory>

// The UVC utility command front end: a command-line style entry point inside the application
// that the firmware flasher drives with argument vectors ("start", "-I", "0", "-s", "start=170").
// Listings and values go to standard output, messages to standard error; the result is 0 or an
// error number (2 no such control, 13 transfer failed, 19 no device, 22 bad argument).
//
// Threads: keeps process-wide state and is not reentrant; one call at a time.

// The device list (cameras with the firmware-command unit), kept between calls; null until an
// option needs it and again after a call that stopped on an error.
extern std::unique_ptr<UVCController::ControllerList> uvcDevices;
// The selected controller, a reference into uvcDevices; null when nothing is selected.
extern UVCController* targetDevice;

// Version record: pre-release build, stage (0x20 development, 0x40 alpha, 0x60 beta, 0x80 final),
// minor version (high nibble) and third number (low nibble), major version.
struct UVCUtilVersionRecord {
    std::uint8_t build;
    std::uint8_t stage;
    std::uint8_t minorAndBugFix;
    std::uint8_t major;
};
extern const UVCUtilVersionRecord UVCUtilVersion;
extern const struct option uvcUtilOptions[];

// The command's output and error streams (a command-line tool passes its standard output and
// error); until they are set, its text goes nowhere. Not thread-safe: set before running.
void UVCUtilSetStreams(std::FILE* output, std::FILE* errors);
int main_objective(int argc, char* argv[]);
void usage(const char* programName);
// The version text, in one buffer that the next call overwrites.
const char* UVCUtilVersionString();
UVCController* UVCUtilGetControllerWithName(UVCController::ControllerList* devices, const char* name);
UVCController* UVCUtilGetControllerWithVendorAndProductId(UVCController::ControllerList* devices,
                                                          std::uint16_t vendorId, std::uint16_t productId);
UVCController* UVCUtilGetControllerWithLocationId(UVCController::ControllerList* devices, std::uint32_t locationId);
// Drops the device list and the selection; the cameras' interfaces go back to their drivers.
// The flasher calls it when it closes.
void UVCUtilReleaseDevices();
// The position in the device list (made now when there is none) of the camera with this location,
// vendor and product id; -1 when none is listed. The list is rebuilt after a failed call and by
// every listing, so a position names a camera only until then: a caller that means one camera
// looks its position up for each call.
long UVCUtilIndexOfCamera(std::uint32_t locationId, std::uint16_t vendorId, std::uint16_t productId);
