/*
 * Guards the chip SDK's hidapi initialisation with a once flag; concurrent callers wait until the
 * first attempt has ended.
 */
#include "platform/hid/HidapiLibrary.h"

#include "chipsdk/link/HidapiBackend.h"
#include "platform/core/PlatformLog.h"

#include <mutex>

namespace platform {

void ensureHidapiInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // A failure still spends the flag: no later call retries.
        if (chipsdk::HidapiBackend::initialiseLibrary() != 0) {
            PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("hidapi could not be initialised"));
        }
    });
}

} // namespace platform
