#include "platform/hid/HidManager.h"

#include "platform/core/PlatformLog.h"

namespace platform {

namespace {

class UnavailableHidManager final : public HidManager {
public:
    bool open(const std::vector<Matching>&, Handlers) override
    {
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("HID discovery is not available"));
        return false;
    }
    bool close() override { return true; }
};

} // namespace

std::shared_ptr<HidManager> HidManager::createReal()
{
    return std::make_shared<UnavailableHidManager>();
}

} // namespace platform
