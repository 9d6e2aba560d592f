#pragma once

#include "platform/core/Lazy.h"
#include "platform/core/Services.h"

class VXHomePages;
class VXHomeServices;
class VXLanguageManager;
class VXMuteWatch;

// The shell's part of the services the composition root hands down: the platform's part and the
// home controller's registries. The shell stands beside the pages, below neither, so its part
// names no device or page type.
//
//   ShellServices services = ShellServices::fromCurrentContext();
//   services.homePages->registerPage(VXHomePages::Support, [] { return new VXSupportViewController(...); });
//
// Threads: main thread (the registries are main-thread objects).
struct ShellServices {
    platform::Services platform;
    // The language of the texts shown; the settings page changes it.
    platform::Lazy<VXLanguageManager> language;
    // The application's microphone-mute listener, which the status item follows.
    platform::Lazy<VXMuteWatch> muteWatch;
    // The pages of the five tabs.
    VXHomePages* homePages = nullptr;
    // The account client, the upgrade overlay and the device notice the home controller uses.
    VXHomeServices* home = nullptr;

    // The current application context's objects (the registries made empty when nobody made them).
    static ShellServices fromCurrentContext();
    // The current context's language manager, reached on first use.
    static platform::Lazy<VXLanguageManager> currentLanguage();
};
