#pragma once

#include "platform/update/Appcast.h"

#include <functional>

namespace platform {

// How the updater talks to the user. The platform layer has no windows of its own: the
// application supplies a driver that shows these notices in its own style.
//
// Threads: every call arrives on the main thread.
class UpdaterUserDriver {
public:
    virtual ~UpdaterUserDriver() = default;
    // A newer release exists. `reply(true)` asks for its download page to be opened.
    virtual void showUpdateFound(const AppcastItem& item, bool userInitiated, std::function<void(bool)> reply) = 0;
    // A check the user asked for found nothing newer.
    virtual void showUpToDate(const QString& installedVersion) = 0;
    // A check the user asked for failed (`reason` is for the log; the driver shows its own text).
    virtual void showUpdaterError(const QString& reason) = 0;
};

} // namespace platform
