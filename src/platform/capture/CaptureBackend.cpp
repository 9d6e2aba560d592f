#include "platform/capture/CaptureBackend.h"

#include "platform/capture/QtCaptureBackend.h"
#include "platform/core/AppContext.h"

namespace platform {

std::shared_ptr<CaptureBackend> CaptureBackend::shared()
{
    return AppContext::current().get<CaptureBackend>([] { return createReal(); });
}

void CaptureBackend::setShared(std::shared_ptr<CaptureBackend> backend)
{
    AppContext::current().set<CaptureBackend>(std::move(backend));
}

std::shared_ptr<CaptureBackend> CaptureBackend::createReal()
{
    return std::make_shared<QtCaptureBackend>();
}

} // namespace platform
