#include "platform/audio/AudioSystem.h"

#include "platform/audio/PulseAudioSystem.h"
#include "platform/core/AppContext.h"

namespace platform {

std::shared_ptr<AudioSystem> AudioSystem::shared()
{
    return AppContext::current().get<AudioSystem>([] { return std::make_shared<PulseAudioSystem>(); });
}

AudioSystem& AudioSystem::instance()
{
    // The slot keeps the object alive; a test that replaces it does so between uses.
    return *shared();
}

void AudioSystem::setInstance(std::shared_ptr<AudioSystem> audioSystem)
{
    AppContext::current().set<AudioSystem>(std::move(audioSystem));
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
