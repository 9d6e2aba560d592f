#pragma once

#include "pages/PageServices.h"
#include "shell/ShellServices.h"

namespace platform {
class AppContext;
}

namespace app {

// The application's services, made first by the composition root (ApplicationShell) and handed
// down from there: the page part (with the device and platform parts inside it) to the families'
// registrations and the devices tab, the shell part to the home controller's registries. Both
// parts reach the same objects, those of one application context.
//
// Threads: main thread.
struct AppServices {
    PageServices pages;
    ShellServices shell;

    // The services of `context`, which must be the current one: its registries (the home pages
    // and home services, the device families, the page and upgrade-window registries, made empty
    // when the context holds none, as a showcase world may already have made them), and the one
    // update engine with its device watch, made here, before anything registers, and kept in the
    // context. Everything else is reached when first used; `afterFirstFrame` holds work until
    // the main window's first frame is painted.
    static AppServices make(platform::AppContext& context);
};

} // namespace app
