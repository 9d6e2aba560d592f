/*
 * Chooses the raw USB access for the process: the one made by the loaded backend table, or a
 * fallback object that refuses each open and passes on the backend module's own error text.
 */
#include "platform/uvc/UsbRawAccess.h"

#include "platform/modules/BackendModule.h"

namespace platform {

namespace {

// Raw USB access while the backends are unavailable: no device opens, and the error says why.
class UnavailableUsbRawAccess final : public UsbRawAccess {
public:
    bool open(const UsbRawTarget&, int, QString* error) override
    {
        // The error pointer is optional; with a null one the open still fails, just without a
        // text.
        if (error != nullptr) {
            *error = QStringLiteral("raw USB access is unavailable: %1").arg(BackendModule::error());
        }
        return false;
    }
    bool isOpen() const override { return false; }
    bool controlTransfer(UvcRequest&) override { return false; }
    void close() override {}
};

} // namespace

QString uvcPermissionHint(const QString& what)
{
    return QStringLiteral(
               "Permission denied opening %1: the udev rule 70-kestrova.rules "
               "(TAG+=\"uaccess\" for the camera's vendor id) is missing or not loaded; install it "
               "with `make install`, then unplug and replug the camera")
        .arg(what);
}

std::unique_ptr<UsbRawAccess> createUsbRawAccess()
{
    if (const BackendTable* backends = BackendModule::table()) {
        return backends->createUsbRawAccess();
    }
    // The fallback is a real object, not null, so callers learn of the missing backends from
    // open().
    return std::make_unique<UnavailableUsbRawAccess>();
}

} // namespace platform
