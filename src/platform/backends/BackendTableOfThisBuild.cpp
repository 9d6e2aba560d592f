/*
 * Fills one table of factory functions with the real backends and hands out a reference to it. The
 * table is built on the first request and shared afterwards, while the backends themselves are
 * made when a caller runs an entry. The capture, audio and keychain entries make a new object per
 * call, whereas the chip SDK's HID entry returns the same shared object each time.
 */
#include "chipsdk/link/HidapiBackend.h"
#include "platform/audio/PulseAudioSystem.h"
#include "platform/capture/QtCaptureBackend.h"
#include "platform/keychain/DesktopKeychain.h"
#include "platform/modules/BackendFactories.h"
#include "platform/modules/BackendTable.h"
#include "platform/sysfs/UdevMonitor.h"
#include "platform/uvc/UsbRawAccess.h"

namespace platform {

namespace {

std::shared_ptr<chipsdk::HidBackend> hidapiChipBackend()
{
    // The static holds its own reference, so the backend outlives callers that drop theirs;
    // concurrent first calls still construct it once.
    static const std::shared_ptr<chipsdk::HidBackend> backend = std::make_shared<chipsdk::HidapiBackend>();
    return backend;
}

BackendTable makeTable()
{
    BackendTable table;
    table.createCaptureBackend = []() -> std::shared_ptr<CaptureBackend> {
        return std::make_shared<QtCaptureBackend>();
    };
    table.createAudioSystem = []() -> std::shared_ptr<AudioSystem> { return std::make_shared<PulseAudioSystem>(); };
    table.createKeychain = []() -> std::shared_ptr<Keychain> { return std::make_shared<DesktopKeychain>(); };
    table.createHidManager = &createHidapiHidManager;
    table.createRawHidAccess = &createHidapiRawHidAccess;
    table.chipHidBackend = &hidapiChipBackend;
    table.createUdevWatch = &createLibudevWatch;
    table.createUsbRawAccess = &createLibusbRawAccess;
    table.desCbc = &desCbcOverOpenSsl;
    return table;
}

} // namespace

const BackendTable& backendTableOfThisBuild()
{
    static const BackendTable table = makeTable();
    return table;
}

} // namespace platform
