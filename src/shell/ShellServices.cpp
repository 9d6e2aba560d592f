#include "shell/ShellServices.h"

#include "foundation/language/VXLanguageManager.h"
#include "shell/home/VXHomePages.h"
#include "shell/home/VXHomeServices.h"

ShellServices ShellServices::fromCurrentContext()
{
    ShellServices services;
    services.platform = platform::Services::fromCurrentContext();
    services.language = platform::Lazy<VXLanguageManager>(
        [] { return platform::Lazy<VXLanguageManager>::unowned(VXLanguageManager::manager()); });
    services.homePages = &VXHomePages::shared();
    services.home = &VXHomeServices::shared();
    return services;
}
