#pragma once

#include "devices/tonewell/zlb/ZlbCommands.h"

#include <cstdint>
#include <memory>

// The burner handle: the flash commands of the ZLB boot loader with their retries. Each operation runs its
// command up to kAttempts times, without a pause between attempts (besides the busy wait of cmd_flash_block),
// and is true at the first success. Writing a block and finishing also give up as soon as the device is gone;
// every operation fails at once after an abort request, or without a handle.
//
// Threads: an operation runs on its caller's thread and blocks until it succeeds or gives up. The handle belongs
// to one burn at a time; only the abort request of its channel may be set from another thread.
namespace zlb {

inline constexpr int kAttempts = 10;

// A handle on the opened interface: the channel (8240 bytes out, 148 in) and the buffers. `option` is kept for
// the boot loader's interface and is unused. Null without a device.
std::unique_ptr<zlbburn_usb_device_t> zlbburn_usb_open(platform::RawHidHandleRef device, int option,
                                                       std::shared_ptr<ZlbServices> services);
// Frees the handle and leaves the pointer empty; the interface stays open for whoever else holds it.
void zlbburn_usb_close(std::unique_ptr<zlbburn_usb_device_t>& handle);

bool zlbburn_burn_start(zlbburn_usb_device_t* handle, std::uint32_t address, std::uint32_t size, std::uint32_t blocks);
bool zlbburn_usb_write_one(zlbburn_usb_device_t* handle, const std::uint8_t* data, std::uint32_t length,
                           std::uint32_t sequence);
bool zlbburn_usb_finish(zlbburn_usb_device_t* handle);
bool zlbburn_usb_verify(zlbburn_usb_device_t* handle, std::uint32_t address, std::uint32_t size,
                        std::uint8_t digest[kMd5Size]);
bool zlbburn_usb_erase_region(zlbburn_usb_device_t* handle, std::uint32_t address, std::uint32_t size);

} // namespace zlb
