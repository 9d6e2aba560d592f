#pragma once

#include <QByteArray>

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
std::optional<QByteArray> desCbcOverOpenSsl(bool encrypt, const QByteArray& key, const QByteArray& iv,
                                            const QByteArray& input);

} // namespace platform
