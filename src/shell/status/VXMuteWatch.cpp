#include "shell/status/VXMuteWatch.h"

#include "foundation/audio/VXAudioMixer.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/DispatchQueue.h"

#include <atomic>

struct VXMuteWatch::State {
    Apply apply;
    std::shared_ptr<platform::DispatchQueue> queue;
    std::atomic_bool alive{true};
    bool watching = false;
    VXAudioListenerBlock block;
};

VXMuteWatch::VXMuteWatch(Apply apply) : state_(std::make_shared<State>())
{
    state_->apply = std::move(apply);
    // The device layer's serial queue: the mute state is read in step with the control buttons'
    // sync, which runs there too.
    state_->queue = platform::DispatchQueue::sharedSerial(QStringLiteral("hid_queue"));
}

VXMuteWatch::~VXMuteWatch()
{
    // The listener stays with the audio system (removing it would unmute the microphone) but it
    // finds the watch gone and does nothing.
    state_->alive = false;
}

bool VXMuteWatch::isWatching() const
{
    return state_->watching;
}

bool VXMuteWatch::start()
{
    if (state_->watching) {
        return true;
    }
    const AudioObjectID input = VXAudioMixer::getDefaultDeviceID(true);
    if (input == kAudioObjectUnknown) {
        VX_LOG_INFO("mute watch: no default input device, the status icon stays as it is");
        return false;
    }
    std::weak_ptr<State> weak = state_;
    state_->block = std::make_shared<VXAudioObjectPropertyListener>(
        [weak](std::uint32_t, const std::vector<VXAudioPropertyAddress>&) {
            const std::shared_ptr<State> state = weak.lock();
            if (!state || !state->alive) {
                return;
            }
            bool allMuted = false;
            state->queue->sync([&] { allMuted = VXAudioMixer::getAllInputDeviceIsMute(); });
            platform::DispatchQueue::main().async([weak, allMuted] {
                const std::shared_ptr<State> current = weak.lock();
                if (current && current->alive && current->apply) {
                    current->apply(allMuted);
                }
            });
        });
    VXAudioMixer mixer;
    if (mixer.listenInputDevice(input, state_->block) != kAudioHardwareNoError) {
        state_->block.reset();
        return false;
    }
    state_->watching = true;
    return true;
}
