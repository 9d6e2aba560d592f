#include "devices/core/services/PexonCameralibControl.h"

#include "platform/core/AppContext.h"

namespace {

// Answers "no camera" to everything.
class NoCameraControl final : public PexonCameralibControl {
public:
    bool enumCameras(std::uint32_t& count, scDevice_t*, std::uint32_t) override
    {
        count = 0;
        return true;
    }
    bool regRead(const scDevice_t&, std::uint32_t, std::uint8_t*, std::uint32_t) override { return false; }
    bool regWrite(const scDevice_t&, std::uint32_t, const std::uint8_t*, std::uint32_t) override { return false; }
    bool sfRead(const scDevice_t&, std::uint32_t, std::uint8_t*, std::uint32_t) override { return false; }
};

// The factory the application installed in its context.
struct InstalledFactory {
    PexonCameralibControl::Factory factory;
};

} // namespace

std::unique_ptr<PexonCameralibControl> PexonCameralibControl::create()
{
    const std::shared_ptr<InstalledFactory> installed = platform::AppContext::current().find<InstalledFactory>();
    const Factory factory = installed ? installed->factory : Factory{};
    if (factory) {
        if (auto control = factory()) {
            return control;
        }
    }
    return std::make_unique<NoCameraControl>();
}

void PexonCameralibControl::setFactory(Factory factory)
{
    platform::AppContext::current().set(std::make_shared<InstalledFactory>(InstalledFactory{std::move(factory)}));
}
