#include "pages/VXInputMuteWatch.h"

#include "devices/control/ControlButtonCommands.h"
#include "devices/control/VXUSBControllerDevice.h"
#include "devices/core/ProductTable.h"
#include "foundation/audio/VXAudioMixer.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"

#include <QDebug>

#include <mutex>

namespace {

std::mutex hooksMutex;

VXInputMuteWatch::StatusStep& statusStep()
{
    static VXInputMuteWatch::StatusStep step;
    return step;
}

} // namespace

struct VXInputMuteWatch::State {
    std::shared_ptr<platform::DispatchQueue> queue;
    StateReader reader;
    std::mutex mutex;
    QList<VXUSBDevicePtr> devices; // the published copy
    bool pending = false;
    VXAudioListenerBlock listener;
    // Main thread: one subscription per control button of the published list.
    std::vector<devices::DeviceSubscription> buttonSubscriptions;

    bool mutedNow() const { return reader ? reader() : VXAudioMixer::getAllInputDeviceIsMute(); }

    // A button reported its knob mode: keep it on the record and tell that button the state
    // with it, on the queue.
    static void takeMode(const std::weak_ptr<State>& weak, const std::shared_ptr<VXUSBControllerDevice>& button,
                         const devices::DecodedReply& reply)
    {
        const auto fields = devices::valueAs<QByteArray>(reply.value);
        auto state = weak.lock();
        if (!state || reply.setting != controlbutton::ButtonSetting || reply.kind != devices::ReplyKind::Value ||
            !fields || fields->isEmpty()) {
            return;
        }
        button->setMode(static_cast<std::uint8_t>(fields->at(0)));
        state->queue->async([weak, button] {
            if (auto alive = weak.lock()) {
                // A failed write is not retried: the next change sends the state again.
                (void)writeToSync(button, alive->mutedNow() ? kButtonCodeMuted : kButtonCodeUnmuted);
            }
        });
    }

    // Queues one round unless one is already waiting to run.
    static void schedule(const std::weak_ptr<State>& weak)
    {
        auto state = weak.lock();
        if (!state) {
            return;
        }
        {
            std::lock_guard lock(state->mutex);
            if (state->pending) {
                return;
            }
            state->pending = true;
        }
        state->queue->async([weak] {
            if (auto alive = weak.lock()) {
                alive->run();
            }
        });
    }

    void run()
    {
        {
            std::lock_guard lock(mutex);
            pending = false;
        }
        const bool muted = mutedNow();
        const std::uint8_t code = muted ? kButtonCodeMuted : kButtonCodeUnmuted;
        platform::Clock::instance().sleepMs(kSyncPauseMs);
        QList<VXUSBDevicePtr> snapshot;
        {
            std::lock_guard lock(mutex);
            snapshot = devices;
        }
        for (const VXUSBDevicePtr& device : std::as_const(snapshot)) {
            if (device && devices::productRow(device->deviceType()).has(devices::ProductFlag::kControlButton)) {
                // A failed write is not retried: the next change sends the state again.
                (void)writeToSync(device, code);
                qDebug().noquote() << QStringLiteral("sync == %1").arg(muted ? 1 : 0);
            }
        }
        platform::DispatchQueue::main().async([muted] {
            StatusStep step;
            {
                std::lock_guard lock(hooksMutex);
                step = statusStep();
            }
            if (step) {
                step(muted);
            }
        });
    }
};

VXInputMuteWatch::VXInputMuteWatch(std::shared_ptr<platform::DispatchQueue> hidQueue, StateReader reader)
    : state_(std::make_shared<State>())
{
    state_->queue = std::move(hidQueue);
    state_->reader = std::move(reader);
}

VXInputMuteWatch::~VXInputMuteWatch()
{
    state_->buttonSubscriptions.clear();
    // The audio layer keeps the listener for the life of the process; it only holds the state
    // weakly, so changes after this point do nothing.
}

bool VXInputMuteWatch::start()
{
    const AudioObjectID input = VXAudioMixer::getDefaultDeviceID(true);
    if (input == kAudioObjectUnknown) {
        return false;
    }
    std::weak_ptr<State> weak = state_;
    state_->listener = std::make_shared<VXAudioObjectPropertyListener>(
        [weak](std::uint32_t, const std::vector<VXAudioPropertyAddress>&) { State::schedule(weak); });
    VXAudioMixer mixer;
    return mixer.listenInputDevice(input, state_->listener) == kAudioHardwareNoError;
}

void VXInputMuteWatch::publishDevices(const QList<VXUSBDevicePtr>& devices)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->devices = devices;
    }
    state_->buttonSubscriptions.clear();
    const std::weak_ptr<State> weak = state_;
    for (const VXUSBDevicePtr& device : devices) {
        auto button = std::dynamic_pointer_cast<VXUSBControllerDevice>(device);
        if (!button || !devices::productRow(button->deviceType()).has(devices::ProductFlag::kControlButton)) {
            continue;
        }
        devices::DeviceListener listener;
        // The listener holds the button weakly: the record must be free to go with the device.
        listener.reply = [weak, weakButton =
                                    std::weak_ptr<VXUSBControllerDevice>(button)](const devices::DecodedReply& reply) {
            if (auto alive = weakButton.lock()) {
                State::takeMode(weak, alive, reply);
            }
        };
        state_->buttonSubscriptions.push_back(button->events().subscribe(std::move(listener)));
    }
}

void VXInputMuteWatch::handleChange()
{
    State::schedule(state_);
}

int VXInputMuteWatch::writeToSync(const VXUSBDevicePtr& button, std::uint8_t code)
{
    auto controlButton = std::dynamic_pointer_cast<VXUSBControllerDevice>(button);
    if (!controlButton || !controlButton->isOpen()) {
        return -1;
    }
    return controlButton->writeToSync(controlButton->mode(), code);
}

void VXInputMuteWatch::setStatusStep(StatusStep step)
{
    std::lock_guard lock(hooksMutex);
    statusStep() = std::move(step);
}
