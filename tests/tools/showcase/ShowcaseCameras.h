#pragma once

#include "ShowcaseCatalogue.h"

#include "platform/capture/SimCaptureBackend.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/sim/SimDevice.h"

#include <QString>

#include <memory>

namespace platform {
class SimSerialPortList;
}

namespace sim {
class PseudoTerminal;
class SimBrimelCamera;
class SimEcpPort;
class SimOrbusCamera;
class SimDoz760oCamera;
class SimHHWCamera;
} // namespace sim

namespace showcase {

// What a camera is besides its HID interface or USB device, all at the product's location as on
// real hardware: its video-control interface on the UVC bus (every image control with a range,
// a default and a current value), a capture device that streams a moving test picture with the
// product's name in the formats the camera offers, the camera chip's own simulator where the
// product is known by it (a DOZ760o in its boot ROM, the HHW module of the W110 4K, the Brimel
// chip of the Y410 with its serial flash), and for the
// conference, QLX and KJ3 cameras their serial port (a pseudo-terminal) with the USB identity of
// the camera.
//
// plug() puts them in place before the USB device arrives, unplug() takes them away after it left.
//
// Threads: main thread.
class ShowcaseCamera {
public:
    struct Services {
        std::shared_ptr<platform::SimulatedUvcBus> uvcBus;
        std::shared_ptr<platform::SimCaptureBackend> capture;
        std::shared_ptr<platform::SimSerialPortList> serialPorts;
    };

    // nullptr for a product that is no camera and has no serial port.
    static std::unique_ptr<ShowcaseCamera> make(const Product& product, const sim::SimIdentity& identity);
    ~ShowcaseCamera();
    ShowcaseCamera(const ShowcaseCamera&) = delete;
    ShowcaseCamera& operator=(const ShowcaseCamera&) = delete;

    // The USB identity the product's USB device presents (the boot ROM's and the HHW module's
    // ids differ from the product table's HID ids; the 4K cameras run at SuperSpeed).
    static sim::SimIdentity usbIdentity(const Product& product, sim::SimIdentity identity);

    void plug(const Services& services);
    void unplug(const Services& services);
    // A camera in an upgrade mode of its own runs its loader and offers no video from its next plug
    // on, until it is told otherwise (it runs its firmware again).
    void setRunsLoader(bool loader) { runsLoader_ = loader; }

    // The video-control interface (nullptr when the camera has none).
    std::shared_ptr<platform::SimulatedUvcCamera> videoControls() const { return videoControls_; }
    // The capture device while plugged.
    platform::SimCaptureDeviceRef captureDevice() const { return captureDevice_; }
    const platform::SimCameraProfile& captureProfile() const { return profile_; }
    // The serial port's tty ("/dev/pts/7"), empty without one; the far side is serialPort(), or
    // for a camera that takes its firmware over the port, fileTransfer().
    QString serialPath() const;
    sim::PseudoTerminal* serialPort() const { return serialPort_.get(); }
    // The camera's side of the serial file transfer of the conference and QLX cameras; a new one
    // at every plug (the camera starts afresh), nullptr for the others.
    sim::SimEcpPort* fileTransfer() const { return fileTransfer_.get(); }
    // The KJ3's side of its Orbus serial port, which takes its controllers' firmware; a new one at
    // every plug, nullptr for the others.
    sim::SimOrbusCamera* orbus() const { return orbus_.get(); }
    // The DOZ760o chip: in its boot ROM, or running the firmware of a camera of its family.
    sim::SimDoz760oCamera* bootChip() const { return bootChip_.get(); }
    sim::SimHHWCamera* module() const { return module_.get(); }
    // The Brimel camera chip of the Y410, whose serial flash holds its firmware.
    sim::SimBrimelCamera* brimelChip() const { return brimel_.get(); }

private:
    ShowcaseCamera() = default;
    std::unique_ptr<sim::SimEcpPort> newFileTransfer() const;
    static std::unique_ptr<sim::SimOrbusCamera> newOrbus();

    platform::UvcDeviceInfo info_;
    std::shared_ptr<platform::SimulatedUvcCamera> videoControls_;
    std::unique_ptr<sim::SimDoz760oCamera> bootChip_;
    std::unique_ptr<sim::SimHHWCamera> module_;
    std::unique_ptr<sim::SimBrimelCamera> brimel_;
    bool streams_ = false;
    bool runsLoader_ = false;
    platform::SimCameraProfile profile_;
    platform::SimCaptureDeviceRef captureDevice_;
    bool hasSerialPort_ = false;
    std::unique_ptr<sim::PseudoTerminal> serialPort_;
    std::unique_ptr<sim::SimEcpPort> fileTransfer_;
    std::unique_ptr<sim::SimOrbusCamera> orbus_;
    bool qlxFrames_ = false; // the QLX family's frame checksum
    std::optional<std::uint32_t> serialLocation_;
    std::uint16_t serialVendorId_ = 0;
    std::uint16_t serialProductId_ = 0;
    QString serialNumber_;
};

} // namespace showcase
