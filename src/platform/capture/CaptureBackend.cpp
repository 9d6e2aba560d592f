#include "platform/capture/CaptureBackend.h"

#include "platform/capture/QtCaptureBackend.h"
#include "platform/core/SharedInstance.h"

namespace platform {

namespace {
SharedInstance<CaptureBackend>& sharedSlot()
{
    static SharedInstance<CaptureBackend> slot;
    return slot;
}
} // namespace

std::shared_ptr<CaptureBackend> CaptureBackend::shared()
{
    return sharedSlot().get([] { return createReal(); });
}

void CaptureBackend::setShared(std::shared_ptr<CaptureBackend> backend)
{
    sharedSlot().set(std::move(backend));
}

std::shared_ptr<CaptureBackend> CaptureBackend::createReal()
{
    return std::make_shared<QtCaptureBackend>();
}

} // namespace platform
