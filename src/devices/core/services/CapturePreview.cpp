#include "devices/core/services/CapturePreview.h"

#include "platform/core/AppContext.h"

namespace {

// The stop the application installed in its context.
struct InstalledStop {
    CapturePreview::Stop stop;
};

} // namespace

void CapturePreview::setStop(Stop stop)
{
    platform::AppContext::current().set(std::make_shared<InstalledStop>(InstalledStop{std::move(stop)}));
}

void CapturePreview::stop(platform::AppContext& context, std::function<void()> stopped)
{
    const std::shared_ptr<InstalledStop> installed = context.find<InstalledStop>();
    if (installed && installed->stop) {
        installed->stop(std::move(stopped));
    } else if (stopped) {
        stopped();
    }
}
