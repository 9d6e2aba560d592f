/*
 * Passes the device manager's arrival and removal notifications on to a watcher's two handlers.
 * watch() registers one observer for each of the two and files the pair under a token of its own;
 * unwatch() takes that token and removes both. The destructor unwatches whatever is left.
 */
#include "devices/update/DeviceWatch.h"

#include "devices/core/VXDeviceManager.h"
#include "platform/core/NotificationCenter.h"

#include <memory>

namespace firmware {

namespace {

// A missing key or a value of another type gives a null pointer, which both observers skip.
VXUSBDevicePtr deviceOf(const platform::Notification& notification)
{
    return notification.userInfo.value(QString::fromLatin1(kDeviceNotificationDeviceKey)).value<VXUSBDevicePtr>();
}

} // namespace

NotificationDeviceWatch::~NotificationDeviceWatch()
{
    while (!observers_.empty()) unwatch(observers_.begin()->first);
}

DeviceWatch::Token NotificationDeviceWatch::watch(Handlers handlers)
{
    // Both closures hold this one Handlers object, so it lives as long as either closure does.
    auto shared = std::make_shared<Handlers>(std::move(handlers));
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto arrived = center.addObserver(
        QString::fromLatin1(VXDeviceMactchNotification), [shared](const platform::Notification& notification) {
            if (const VXUSBDevicePtr device = deviceOf(notification); device && shared->arrived)
                shared->arrived(device);
        });
    const auto removed = center.addObserver(
        QString::fromLatin1(VXDeviceRemoveNotification), [shared](const platform::Notification& notification) {
            if (const VXUSBDevicePtr device = deviceOf(notification); device && shared->removed)
                shared->removed(device);
        });
    const Token token = nextToken_++;
    observers_.emplace(token, std::make_pair(arrived, removed));
    return token;
}

void NotificationDeviceWatch::unwatch(Token token)
{
    auto found = observers_.find(token);
    // A token that is unknown or already unwatched is ignored.
    if (found == observers_.end()) return;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(found->second.first);
    center.removeObserver(found->second.second);
    observers_.erase(found);
}

} // namespace firmware
