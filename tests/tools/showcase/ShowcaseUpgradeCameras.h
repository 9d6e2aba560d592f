#pragma once

#include "ShowcaseCatalogue.h"
#include "ShowcaseUpgrade.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

namespace sim {
class SimDevice;
}
namespace testsupport {
class TestHttpServer;
}

namespace showcase {

struct SimulatedProduct;
class ShowcaseWorld;

// The upgrades the world plays through a camera's own chip or its serial port rather than its HID
// reports alone: the Brimel chip of the Y410 and the DOZ760o chip of the W172 4K family and its
// kin (their flash written over the chip's extension unit); the conference cameras, the KJ1 Pro
// and the QLX family (their images sent over the camera's serial port, the conference camera's
// dongle image in HID reports).
// The camera takes the image through the real flasher; the world then restarts it into the new
// firmware and replays the faults of a run inside the chip, at a share of what it has taken.
//
// Threads: main thread, except where the simulators note otherwise.

// Whether the world plays the upgrade window of `product` through its camera chip or serial port.
bool upgradesThroughCamera(const Product& product);
// The image the window downloads, in the form the camera's flasher takes.
QByteArray cameraImage(const Product& product);
// The parts of the manifest that name the image (kernel_url, vendor_url, ...).
std::vector<const char*> cameraManifestParts(const Product& product);
// Sets up a camera's simulator to finish an upgrade as the real camera does (its answers to the end).
void cameraTakesImages(const Product& product, sim::SimDevice& device);
// A camera that restarts into an upgrade mode of its own once it has accepted the begin (the
// W340Pro 4K) does so now, at once; false when none is due.
bool playUpgradeModeRestart(ShowcaseWorld& world, SimulatedProduct& product);
// Answers the firmware-configuration service's questions about `product` on `server` where its
// page asks that service rather than a manifest (the KJ3): its product id names a model, whose
// configuration offers `file` (served at `path`) in each of its firmware groups.
void serveCameraConfiguration(testsupport::TestHttpServer& server, const Product& product, const QString& path,
                              const QByteArray& file);
// The key the world signs its configuration requests with: a throw-away one of its own.
inline constexpr char kConfigurationSigningKey[] = "a3c51e07b9d24f68810e5c2d97f4b63a";
// A camera in its boot ROM restarts, once flashed, as the running camera its flash names: that
// product (the W172 4K of type 35 for the boot ROM of type 36), and the product id it presents;
// nullptr for any other product.
const Product* runningProductOf(const Product& product, std::uint16_t* productId);
// Whether the camera restarts into its new firmware while the window still waits for it (the
// world then brings it back during the run), rather than after the window has ended.
bool cameraRestartsInWindow(const Product& product);
// Whether the camera holds the image whole (it then restarts into it).
bool cameraTookImage(const SimulatedProduct& product);
// Whether anything was written into the camera's firmware.
bool cameraWasWritten(const SimulatedProduct& product);
// The camera restarts into its new firmware: it reports `version` from now on.
void restartCamera(SimulatedProduct& product, const std::array<std::uint8_t, 3>& version);
// Makes the camera's chip play `fault` (unplug, silence, garbage) once it holds `percent` % of the
// image; false when the camera has no such chip (the window's progress then decides).
bool playFaultInCamera(SimulatedProduct& product, UpgradeFault::Kind fault, int percent);
// Whether the chip has left the bus by that fault (the world then takes the whole camera away).
bool cameraLeft(const SimulatedProduct& product);
// The chip answers again as it should (a fault is over).
void clearCameraFault(SimulatedProduct& product);

} // namespace showcase
