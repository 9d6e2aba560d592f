#include "platform/audio/AudioSystem.h"

#include "platform/core/AppContext.h"
#include "platform/modules/BackendModule.h"

#include <atomic>

namespace platform {

namespace {

// The audio system while the backends are unavailable: every request answers that the server cannot be reached.
class UnavailableAudioSystem : public AudioSystem {
public:
    std::optional<AudioServerInfo> serverInfo(AudioStatus* status) override
    {
        return unreachable<AudioServerInfo>(status);
    }
    std::optional<std::vector<AudioDeviceInfo>> devices(AudioDeviceKind, AudioStatus* status) override
    {
        return unreachable<std::vector<AudioDeviceInfo>>(status);
    }
    std::optional<AudioDeviceInfo> device(AudioDeviceKind, std::uint32_t, AudioStatus* status) override
    {
        return unreachable<AudioDeviceInfo>(status);
    }
    AudioStatus setVolumes(AudioDeviceKind, std::uint32_t, const std::vector<float>&) override
    {
        return AudioStatus::Unreachable;
    }
    AudioStatus setMute(AudioDeviceKind, std::uint32_t, bool) override { return AudioStatus::Unreachable; }
    // Nothing ever changes, so a listener is never called.
    ListenerId addListener(Listener) override { return ++lastListener_; }
    // Ids are handed out but no listener is stored, so there is nothing to take away.
    void removeListener(ListenerId) override {}

private:
    // The shared answer of the three reading requests. `status` is optional for callers, hence the
    // null test before it is written.
    template <typename T>
    static std::optional<T> unreachable(AudioStatus* status)
    {
        if (status != nullptr) {
            *status = AudioStatus::Unreachable;
        }
        return std::nullopt;
    }

    // Atomic because listeners may be added from several threads. The first id given out is 1.
    std::atomic<ListenerId> lastListener_{0};
};

} // namespace

std::shared_ptr<AudioSystem> AudioSystem::shared()
{
    // The return type is spelled out because the two branches give different pointer types, which
    // a lambda cannot deduce into one.
    return AppContext::current().get<AudioSystem>([]() -> std::shared_ptr<AudioSystem> {
        if (const BackendTable* backends = BackendModule::table()) {
            return backends->createAudioSystem();
        }
        return std::make_shared<UnavailableAudioSystem>();
    });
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
    // Has no default label, so that compilers can warn when a new enumerator lacks a text. The
    // line after the switch serves values outside the enum.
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
