#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The typed call over the UVC utility front end (UVCUtil.h), for the flashers: the same commands
// as main_objective's argument vectors, without building vectors of C strings or handing the
// extension-command bytes over through the process-wide data channel by hand.
//
//   std::vector<uvcutil::Device> cameras;
//   if (uvcutil::listDevices(&cameras) == 0 && !cameras.empty()) {
//       std::uint8_t start = 0xAA;
//       const int code = uvcutil::extensionCommand(0, uvcutil::Action::Write, "start", {&start, 1}, "170");
//   }
//
// Every call returns the front end's code: 0, 2 (no such control), 13 (transfer failed), 19 (no
// device) or 22 (bad argument); its messages go to standard error as before.
//
// Threads: any thread; calls are serialised by a lock of their own, because the front end keeps
// process-wide state. Code that also calls main_objective directly must not do so meanwhile.
namespace uvcutil {

// What an extension-command call does with the control.
enum class Action {
    Write,  // sends the bytes of `data` ("-s")
    Read,   // reads the control's bytes into `data` ("-o")
    Length, // reads the control's length into the first two bytes of `data` ("-l")
};

// One flashable camera of the front end's list.
struct Device {
    QString name;
    std::uint32_t locationId = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// Runs the front end with these options (the program name goes before them).
int run(const std::vector<std::string>& options);

// Lists the cameras that carry the firmware-command unit anew ("-d") and copies the list into
// `devices` (emptied first).
int listDevices(std::vector<Device>* devices);

// One extension-command control of camera `deviceIndex` of the list. `valueText` is the value a
// write scans under the control's type (its number is not sent; the bytes of `data` are). The
// data channel points at `data` for the call only.
int extensionCommand(std::size_t deviceIndex, Action action, const std::string& control, std::span<std::uint8_t> data,
                     const std::string& valueText = "0");
// The same for the camera with `camera`'s location, vendor and product id, wherever the list holds it
// by now (its name is not compared); 19 (no device) when none is listed, and nothing is sent.
int extensionCommand(const Device& camera, Action action, const std::string& control, std::span<std::uint8_t> data,
                     const std::string& valueText = "0");

} // namespace uvcutil
