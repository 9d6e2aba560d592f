#include "chipsdk/engine/EngineTaskFactory.h"

#include <mutex>

namespace chipsdk {

namespace {
std::mutex gFactoryLock;
std::shared_ptr<IEngineTaskFactory> gFactory;
} // namespace

std::shared_ptr<IEngineTaskFactory> EngineTaskFactory::current()
{
    std::lock_guard<std::mutex> guard(gFactoryLock);
    return gFactory;
}

std::shared_ptr<IEngineTaskFactory> EngineTaskFactory::install(std::shared_ptr<IEngineTaskFactory> factory)
{
    std::lock_guard<std::mutex> guard(gFactoryLock);
    std::swap(gFactory, factory);
    return factory;
}

} // namespace chipsdk
