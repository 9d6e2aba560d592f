#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class AppContext;
class RawHidAccess;
class SerialPortList;
} // namespace platform

namespace firmware {

// What flashers reach besides the device they flash, handed to the update engine by whoever makes
// it and to each step through its session (FlashSession::rawHid(), serialPorts(), stopPreview()):
//   - the raw HID nodes, for a boot loader or a second interface the device manager keeps no
//     record of;
//   - the serial ports, over which some cameras take their image;
//   - the stop of the application's camera preview: nothing may stream from a camera whose flash
//     is written. It queues the stop and calls `stopped` (on any thread) once nothing streams;
//   - the service settings, for a value of the deployment such as the U-Boot communication key.
// A member left empty reaches nothing: no raw HID, no serial port, no preview, no setting.
//
// Threads: the members are called on the engine's worker thread (and by a caller preparing a run
// on its own thread); those of of() may be called from any thread.
struct FlashAccess {
    std::function<std::shared_ptr<platform::RawHidAccess>()> rawHid;
    std::function<std::shared_ptr<platform::SerialPortList>()> serialPorts;
    std::function<void(std::function<void()> stopped)> stopPreview;
    std::function<std::optional<QString>(const QString& key)> serviceSetting;

    // What `context` holds, asked each time a flasher needs it, as the application's services are:
    // the backends come from a module loaded after the first frame, so nothing is made here. The
    // context must outlive the engine given this access.
    static FlashAccess of(platform::AppContext& context);
};

} // namespace firmware
