#pragma once

#include <functional>
#include <utility>

namespace platform {
class AppContext;
}

// The application's shared camera preview, as the device layer needs it: a conference camera
// being flashed streams nothing while it takes its image, so its flasher stops the preview.
//
// The preview itself lives in the camera layer, above this one; the application installs the
// stop in its context (main: VXDeviceAVCaptureManager::stopSessionRuningThen). A stop queues the
// preview's stop and calls its `stopped` once the session no longer streams. Without one, stop()
// calls `stopped` at once: there is no preview.
//
// Threads: any thread; `stopped` may run on any thread and must not block.
class CapturePreview {
public:
    using Stop = std::function<void(std::function<void()> stopped)>;

    // Installs `stop` in the current context.
    static void setStop(Stop stop);
    // Runs the stop installed in `context` (the flashers' access to it, firmware::FlashAccess).
    static void stop(platform::AppContext& context, std::function<void()> stopped);
};
