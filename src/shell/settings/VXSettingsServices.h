#pragma once

#include "platform/core/Services.h"
#include "shell/ShellServices.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace platform {
class Updater;
}

// What the settings page uses of the rest of the application, handed to it when it is built.
struct VXSettingsServices {
    // The application's self-updater; without one the page checks nothing and its update controls
    // do nothing.
    platform::Updater* updater = nullptr;
    // Whether the firmware-manifest development mode is on; unset reads as off.
    std::function<bool()> developmentMode;
    // The installed version; empty means the application's version.
    QString shortVersion;
    // The feed the page checks directly; empty means the production feed of the service settings.
    QUrl productionFeedURL;
    // The switches' defaults and the notification centre the language change is posted on.
    platform::Services platform = platform::Services::fromCurrentContext();
    // The language the chooser changes.
    platform::Lazy<VXLanguageManager> language = ShellServices::currentLanguage();
};
