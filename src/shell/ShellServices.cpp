/*
 * Gathers the shell's services from the current application context and the shared registries.
 * Language manager and mute watch are wrapped in callables, so building the struct does not yet
 * fetch them.
 */
#include "shell/ShellServices.h"

#include "foundation/audio/VXMuteWatch.h"
#include "foundation/language/VXLanguageManager.h"
#include "shell/home/VXHomePages.h"
#include "shell/home/VXHomeServices.h"

ShellServices ShellServices::fromCurrentContext()
{
    ShellServices services;
    services.platform = platform::Services::fromCurrentContext();
    services.language = currentLanguage();
    services.muteWatch = platform::Lazy<VXMuteWatch>([] { return VXMuteWatch::shared(); });
    // Borrowed pointers: copies of the struct share these registries and none deletes them.
    services.homePages = &VXHomePages::shared();
    services.home = &VXHomeServices::shared();
    return services;
}

platform::Lazy<VXLanguageManager> ShellServices::currentLanguage()
{
    return platform::Lazy<VXLanguageManager>(
        [] { return platform::Lazy<VXLanguageManager>::unowned(VXLanguageManager::manager()); });
}
