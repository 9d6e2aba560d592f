#include "platform/usb/UsbWatcher.h"

namespace platform {

namespace {

class UnavailableUsbWatcher final : public UsbWatcher {
public:
    void start(Handlers) override {}
    void stop() override {}
};

} // namespace

std::shared_ptr<UsbWatcher> UsbWatcher::createReal()
{
    return std::make_shared<UnavailableUsbWatcher>();
}

} // namespace platform
