#pragma once

#include <functional>

namespace platform {
class AppContext;
}

// The application's shared camera preview, as the device layer needs it: a conference camera
// being flashed streams nothing while it takes its image, so its flasher stops the preview.
//
// The preview itself lives in the camera layer, above this one; the application installs the
// stop in its context (main: VXDeviceAVCaptureManager::stopSessionRuning). Without one, stop()
// does nothing.
//
// Threads: any thread; the stop runs on the calling thread.
class CapturePreview {
public:
    using Stop = std::function<void()>;

    // Installs `stop` in the current context.
    static void setStop(Stop stop);
    // Runs the stop installed in `context` (the flashers' access to it, firmware::FlashAccess).
    static void stop(platform::AppContext& context);
};
