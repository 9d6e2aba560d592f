/*
 * Wraps the boot loader commands in a bounded number of attempts and manages the handle they run
 * on. The public functions accept a null handle and answer false; otherwise they pass a command to
 * retry(), directly or through a try_ helper. Opening pairs the device with a SLIP channel, and
 * closing takes both down.
 */
#include "devices/tonewell/zlb/ZlbBurner.h"

namespace zlb {

namespace {

enum class OnGone { KeepTrying, GiveUp };

// Runs `attempt` up to kAttempts times; true at the first success.
template <typename Attempt>
bool retry(zlbburn_usb_device_t& handle, OnGone onGone, Attempt attempt)
{
    // The device is looked at only after a failed attempt, so a command is tried at least once
    // even if the device has left.
    for (int tried = 0; tried < kAttempts; ++tried) {
        if (attempt()) {
            return true;
        }
        // A device that has left will not answer the next attempt either.
        if (onGone == OnGone::GiveUp && (!handle.device || handle.device->isGone())) {
            return false;
        }
    }
    return false;
}

bool try_flash_begin(zlbburn_usb_device_t& handle, std::uint32_t address, std::uint32_t size, std::uint32_t blocks)
{
    return retry(handle, OnGone::KeepTrying,
                 [&] { return cmd_flash_begin(handle, size, blocks, kFlashBlockSize, address); });
}

bool try_flash_block(zlbburn_usb_device_t& handle, const std::uint8_t* data, std::uint32_t length,
                     std::uint32_t sequence)
{
    // Every attempt sends the same data under the same sequence number, so a retry repeats the
    // block and does not move on to the next.
    return retry(handle, OnGone::GiveUp, [&] { return cmd_flash_block(handle, data, length, sequence); });
}

bool try_flash_finish(zlbburn_usb_device_t& handle)
{
    return retry(handle, OnGone::GiveUp, [&] { return cmd_flash_finish(handle); });
}

} // namespace

std::unique_ptr<zlbburn_usb_device_t> zlbburn_usb_open(platform::RawHidHandleRef device, int option,
                                                       std::shared_ptr<ZlbServices> services)
{
    (void)option;
    if (!device || !services) {
        return nullptr;
    }
    auto handle = std::make_unique<zlbburn_usb_device_t>();
    // Copied before the move in the next line empties the parameter; the handle and its channel
    // both need the device.
    handle->device = device;
    handle->channel = slip_init(std::move(device), kTransmitSize, kReceiveSize, std::move(services));
    return handle;
}

void zlbburn_usb_close(std::unique_ptr<zlbburn_usb_device_t>& handle)
{
    if (!handle) {
        return;
    }
    // The channel is shut down while the handle still holds its device. The caller's pointer ends
    // up null, so closing twice does nothing the second time.
    slip_deinit(handle->channel);
    handle->device.reset();
    handle.reset();
}

bool zlbburn_burn_start(zlbburn_usb_device_t* handle, std::uint32_t address, std::uint32_t size, std::uint32_t blocks)
{
    return handle != nullptr && try_flash_begin(*handle, address, size, blocks);
}

bool zlbburn_usb_write_one(zlbburn_usb_device_t* handle, const std::uint8_t* data, std::uint32_t length,
                           std::uint32_t sequence)
{
    return handle != nullptr && try_flash_block(*handle, data, length, sequence);
}

bool zlbburn_usb_finish(zlbburn_usb_device_t* handle)
{
    return handle != nullptr && try_flash_finish(*handle);
}

bool zlbburn_usb_verify(zlbburn_usb_device_t* handle, std::uint32_t address, std::uint32_t size,
                        std::uint8_t digest[kMd5Size])
{
    return handle != nullptr &&
           retry(*handle, OnGone::KeepTrying, [&] { return cmd_flash_md5sum(*handle, address, size, digest); });
}

bool zlbburn_usb_erase_region(zlbburn_usb_device_t* handle, std::uint32_t address, std::uint32_t size)
{
    // Keeps trying even when the device reports itself gone, unlike block writes and finish. The
    // null check must come first, as the handle is dereferenced right after it.
    return handle != nullptr &&
           retry(*handle, OnGone::KeepTrying, [&] { return cmd_flash_erase_region(*handle, address, size); });
}

} // namespace zlb
