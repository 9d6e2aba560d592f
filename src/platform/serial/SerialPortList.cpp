/*
 * Provides the process-wide list and the subscriber table through which the backends announce
 * ports. A notification copies the handlers under the lock and calls them after releasing it, so a
 * handler may subscribe or unsubscribe without deadlock. The round runs on that copy: a handler
 * unsubscribed meanwhile may still be called once more.
 */
#include "platform/serial/SerialPortList.h"

#include "platform/core/AppContext.h"

namespace platform {

std::shared_ptr<SerialPortList> SerialPortList::shared()
{
    return AppContext::current().get<SerialPortList>([] { return createReal(); });
}

void SerialPortList::setShared(std::shared_ptr<SerialPortList> list)
{
    AppContext::current().set<SerialPortList>(std::move(list));
}

SerialPortList::Subscription SerialPortList::subscribe(Handlers handlers)
{
    std::lock_guard lock(subscribersMutex_);
    // Tokens count up from 1 and are not handed out again, so unsubscribing twice with one token
    // cannot remove a later subscriber.
    const Subscription subscription = nextSubscription_++;
    subscribers_.emplace(subscription, std::move(handlers));
    return subscription;
}

void SerialPortList::unsubscribe(Subscription subscription)
{
    std::lock_guard lock(subscribersMutex_);
    subscribers_.erase(subscription);
}

std::vector<SerialPortList::Handlers> SerialPortList::handlersNow() const
{
    std::lock_guard lock(subscribersMutex_);
    std::vector<Handlers> handlers;
    for (const auto& [subscription, entry] : subscribers_) {
        handlers.push_back(entry);
    }
    return handlers;
}

void SerialPortList::notifyArrived(const SerialPortRef& port)
{
    for (const Handlers& handlers : handlersNow()) {
        if (handlers.arrived) {
            handlers.arrived(port);
        }
    }
}

void SerialPortList::notifyRemoved(const SerialPortRef& port)
{
    for (const Handlers& handlers : handlersNow()) {
        if (handlers.removed) {
            handlers.removed(port);
        }
    }
}

} // namespace platform
