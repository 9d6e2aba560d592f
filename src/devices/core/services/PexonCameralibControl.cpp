#include "devices/core/services/PexonCameralibControl.h"

#include <mutex>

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

std::mutex factoryMutex;
PexonCameralibControl::Factory& factorySlot()
{
    static PexonCameralibControl::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<PexonCameralibControl> PexonCameralibControl::create()
{
    Factory factory;
    {
        std::lock_guard lock(factoryMutex);
        factory = factorySlot();
    }
    if (factory) {
        if (auto control = factory()) {
            return control;
        }
    }
    return std::make_unique<NoCameraControl>();
}

void PexonCameralibControl::setFactory(Factory factory)
{
    std::lock_guard lock(factoryMutex);
    factorySlot() = std::move(factory);
}
