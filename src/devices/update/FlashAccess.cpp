/*
 * Fills the members of FlashAccess with closures over one application context. The closures hold
 * the context by reference, so copies of the returned struct still depend on that same object.
 */
#include "devices/update/FlashAccess.h"

#include "devices/core/services/CapturePreview.h"
#include "platform/core/AppContext.h"
#include "platform/core/ServiceSettings.h"
#include "platform/hid/RawHidAccess.h"
#include "platform/serial/SerialPortList.h"

namespace firmware {

FlashAccess FlashAccess::of(platform::AppContext& context)
{
    FlashAccess access;
    // Captures the context, not a backend: a flasher that calls this twice asks the context twice.
    access.rawHid = [&context] {
        return context.get<platform::RawHidAccess>([] { return platform::RawHidAccess::createReal(); });
    };
    access.serialPorts = [&context] {
        return context.get<platform::SerialPortList>([] { return platform::SerialPortList::createReal(); });
    };
    access.stopPreview = [&context](std::function<void()> stopped) {
        CapturePreview::stop(context, std::move(stopped));
    };
    access.serviceSetting = [&context](const QString& key) {
        return platform::ServiceSettings::of(context).value(key);
    };
    return access;
}

} // namespace firmware
