#include "pages/VXInputMuteWatch.h"
#include "foundation/log/VXLogger.h"

#include "devices/control/ControlButtonCommands.h"
#include "devices/control/VXUSBControllerDevice.h"
#include "devices/core/ProductTable.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"

#include <mutex>

struct VXInputMuteWatch::State {
    std::shared_ptr<VXMuteWatch> muteWatch;
    std::mutex mutex;
    QList<VXUSBDevicePtr> devices; // the published copy
    VXMuteWatch::Subscription round;
    // Main thread: one subscription per control button of the published list.
    std::vector<devices::DeviceSubscription> buttonSubscriptions;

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
        state->muteWatch->queue()->async([weak, button] {
            if (auto alive = weak.lock()) {
                // A failed write is not retried: the next change sends the state again.
                (void)writeToSync(button, alive->muteWatch->allMuted() ? kButtonCodeMuted : kButtonCodeUnmuted);
            }
        });
    }

    // One round of the mute watch, on its queue.
    void sync(bool muted)
    {
        const std::uint8_t code = muted ? kButtonCodeMuted : kButtonCodeUnmuted;
        platform::Clock::instance().sleepMs(kSyncPauseMs);
        QList<VXUSBDevicePtr> snapshot;
        {
            std::lock_guard lock(mutex);
            snapshot = devices;
        }
        for (const VXUSBDevicePtr& device : std::as_const(snapshot)) {
            if (device && device->product().has(devices::ProductFlag::kControlButton)) {
                // A failed write is not retried: the next change sends the state again.
                (void)writeToSync(device, code);
                VX_LOG_DEBUG(QStringLiteral("sync == %1").arg(muted ? 1 : 0));
            }
        }
    }
};

VXInputMuteWatch::VXInputMuteWatch(std::shared_ptr<VXMuteWatch> muteWatch) : state_(std::make_shared<State>())
{
    state_->muteWatch = std::move(muteWatch);
    const std::weak_ptr<State> weak = state_;
    state_->round = state_->muteWatch->addQueueStep([weak](bool muted) {
        if (auto alive = weak.lock()) {
            alive->sync(muted);
        }
    });
}

VXInputMuteWatch::~VXInputMuteWatch()
{
    state_->round.reset();
    state_->buttonSubscriptions.clear();
}

bool VXInputMuteWatch::start()
{
    return state_->muteWatch->start();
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
        if (!button || !button->product().has(devices::ProductFlag::kControlButton)) {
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

int VXInputMuteWatch::writeToSync(const VXUSBDevicePtr& button, std::uint8_t code)
{
    auto controlButton = std::dynamic_pointer_cast<VXUSBControllerDevice>(button);
    if (!controlButton || !controlButton->isOpen()) {
        return -1;
    }
    return controlButton->writeToSync(controlButton->mode(), code);
}
