#include "chipsdk/link/HidBackend.h"

#include <mutex>

namespace chipsdk {

namespace {

// What system() gives while the host has provided no backend.
class NoHidBackend : public HidBackend {
public:
    std::vector<HidDeviceInfo> enumerate(uint16_t, uint16_t) override { return {}; }
    std::unique_ptr<HidConnection> open(const std::string&) override { return nullptr; }
};

struct BackendSlots {
    std::mutex lock;
    std::shared_ptr<HidBackend> defaultBackend;
    std::function<std::shared_ptr<HidBackend>()> systemBackendProvider;
};

// Made on first use (a host may hand its provider over while statics are still being initialised) and never
// destroyed (SDK threads may still ask while the process ends).
BackendSlots& slots()
{
    static BackendSlots* backendSlots = new BackendSlots;
    return *backendSlots;
}

} // namespace

std::shared_ptr<HidBackend> HidBackend::system()
{
    std::function<std::shared_ptr<HidBackend>()> provider;
    {
        std::lock_guard<std::mutex> guard(slots().lock);
        provider = slots().systemBackendProvider;
    }
    if (provider) {
        if (std::shared_ptr<HidBackend> backend = provider()) return backend;
    }
    static const std::shared_ptr<HidBackend> none = std::make_shared<NoHidBackend>();
    return none;
}

void HidBackend::setSystemBackendProvider(std::function<std::shared_ptr<HidBackend>()> provider)
{
    std::lock_guard<std::mutex> guard(slots().lock);
    slots().systemBackendProvider = std::move(provider);
}

std::shared_ptr<HidBackend> HidBackend::defaultBackend()
{
    {
        std::lock_guard<std::mutex> guard(slots().lock);
        if (slots().defaultBackend) return slots().defaultBackend;
    }
    return system();
}

void HidBackend::setDefaultBackend(std::shared_ptr<HidBackend> backend)
{
    std::lock_guard<std::mutex> guard(slots().lock);
    slots().defaultBackend = std::move(backend);
}

} // namespace chipsdk
