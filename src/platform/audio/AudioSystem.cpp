#include "platform/audio/AudioSystem.h"

#include "platform/audio/PulseAudioSystem.h"

#include <mutex>

namespace platform {

namespace {

std::mutex instanceMutex;
std::shared_ptr<AudioSystem>& instanceSlot()
{
    static std::shared_ptr<AudioSystem> slot;
    return slot;
}

} // namespace

std::shared_ptr<AudioSystem> AudioSystem::shared()
{
    std::lock_guard lock(instanceMutex);
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_shared<PulseAudioSystem>();
    }
    return slot;
}

AudioSystem& AudioSystem::instance()
{
    // The slot keeps the object alive; a test that replaces it does so between uses.
    return *shared();
}

void AudioSystem::setInstance(std::shared_ptr<AudioSystem> audioSystem)
{
    std::shared_ptr<AudioSystem> previous;
    {
        std::lock_guard lock(instanceMutex);
        previous = std::exchange(instanceSlot(), std::move(audioSystem));
    }
    // `previous` is released here, outside the lock: its destructor stops its threads.
}

QString audioStatusText(AudioStatus status)
{
    switch (status) {
        case AudioStatus::Ok:
            return QStringLiteral("ok");
        case AudioStatus::NoSuchDevice:
            return QStringLiteral("no such device");
        case AudioStatus::Rejected:
            return QStringLiteral("rejected by the audio server");
        case AudioStatus::Unreachable:
            return QStringLiteral("audio server unreachable");
    }
    return QStringLiteral("unknown");
}

} // namespace platform
