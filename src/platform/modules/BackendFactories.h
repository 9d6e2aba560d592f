#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace chipsdk {
class HidBackend;
}

namespace platform {

class HidManager;
class RawHidAccess;
class UdevMonitor;
class UdevWatch;
class UsbRawAccess;

// The backends' own factories, each defined beside its backend; backendTableOfThisBuild() gathers them. Only
// backend code includes this header: everything else reaches the backends through BackendModule.
std::shared_ptr<HidManager> createHidapiHidManager();
std::shared_ptr<RawHidAccess> createHidapiRawHidAccess(std::shared_ptr<chipsdk::HidBackend> enumerator);
std::unique_ptr<UdevWatch> createLibudevWatch(UdevMonitor& monitor);
std::unique_ptr<UsbRawAccess> createLibusbRawAccess();
// What udev has made of the device at `sysPath` now: whether it is there, whether udev has set it up, and whether
// it gave it the "uaccess" tag (the project's rule does, for the maker's devices).
struct UdevDeviceState {
    bool present = false;
    bool initialized = false;
    bool accessTag = false;
};
UdevDeviceState udevStateOf(const QString& sysPath);
std::optional<QByteArray> desCbcOverOpenSsl(bool encrypt, const QByteArray& key, const QByteArray& iv,
                                            const QByteArray& input);

} // namespace platform
