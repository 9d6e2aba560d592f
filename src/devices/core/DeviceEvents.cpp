#include "devices/core/DeviceEvents.h"

#include "platform/core/DispatchQueue.h"

#include <algorithm>

namespace devices {

struct DeviceSubscription::Entry {
    DeviceListener listener;
    DeviceAudience role = DeviceAudience::Everyone;
    std::uint64_t order = 0;
    std::atomic_bool active{true};

    // The page's slot hears each report first, then the upgrade view's, then the others.
    int rank() const
    {
        switch (role) {
            case DeviceAudience::PageDelegate:
                return 0;
            case DeviceAudience::UpgradeView:
                return 1;
            case DeviceAudience::Everyone:
                return 2;
        }
        return 2;
    }
    bool hears(DeviceAudience audience) const
    {
        return role == DeviceAudience::Everyone || audience == DeviceAudience::Everyone || role == audience;
    }
};

struct DeviceSubscription::Hub {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries; // in delivery order
    std::uint64_t nextOrder = 0;

    std::vector<std::shared_ptr<Entry>> snapshot() const
    {
        std::lock_guard lock(mutex);
        return entries;
    }

    void remove(const Entry* entry)
    {
        std::lock_guard lock(mutex);
        entries.erase(
            std::remove_if(entries.begin(), entries.end(),
                           [entry](const std::shared_ptr<Entry>& candidate) { return candidate.get() == entry; }),
            entries.end());
    }

    void deliver(DeviceAudience audience, const std::function<void(const DeviceListener&)>& event) const
    {
        for (const std::shared_ptr<Entry>& entry : snapshot()) {
            // A listener may end another subscription (or its own) while this delivery runs.
            if (entry->active.load() && entry->hears(audience)) {
                event(entry->listener);
            }
        }
    }
};

DeviceSubscription::DeviceSubscription(std::weak_ptr<Hub> hub, std::shared_ptr<Entry> entry)
    : hub_(std::move(hub)), entry_(std::move(entry))
{
}

DeviceSubscription::DeviceSubscription(DeviceSubscription&& other) noexcept
    : hub_(std::move(other.hub_)), entry_(std::move(other.entry_))
{
}

DeviceSubscription& DeviceSubscription::operator=(DeviceSubscription&& other) noexcept
{
    if (this != &other) {
        cancel();
        hub_ = std::move(other.hub_);
        entry_ = std::move(other.entry_);
    }
    return *this;
}

void DeviceSubscription::cancel()
{
    if (!entry_) {
        return;
    }
    entry_->active.store(false);
    if (std::shared_ptr<Hub> hub = hub_.lock()) {
        hub->remove(entry_.get());
    }
    entry_.reset();
    hub_.reset();
}

bool DeviceSubscription::active() const
{
    return entry_ && entry_->active.load() && !hub_.expired();
}

DeviceEvents::DeviceEvents() : hub_(std::make_shared<Hub>()) {}

DeviceEvents::~DeviceEvents() = default;

DeviceSubscription DeviceEvents::subscribe(DeviceListener listener)
{
    return subscribe(std::move(listener), DeviceAudience::Everyone);
}

DeviceSubscription DeviceEvents::subscribe(DeviceListener listener, DeviceAudience role)
{
    auto entry = std::make_shared<Entry>();
    entry->listener = std::move(listener);
    entry->role = role;
    {
        std::lock_guard lock(hub_->mutex);
        entry->order = hub_->nextOrder++;
        auto& entries = hub_->entries;
        const auto position = std::upper_bound(entries.begin(), entries.end(), entry, [](const auto& a, const auto& b) {
            return std::pair(a->rank(), a->order) < std::pair(b->rank(), b->order);
        });
        entries.insert(position, entry);
    }
    return DeviceSubscription(hub_, std::move(entry));
}

std::size_t DeviceEvents::subscriberCount() const
{
    std::lock_guard lock(hub_->mutex);
    return hub_->entries.size();
}

void DeviceEvents::deliverReport(const QByteArray& report, const std::optional<DecodedReply>& decoded)
{
    hub_->deliver(DeviceAudience::Everyone, [&](const DeviceListener& listener) {
        if (listener.report) {
            listener.report(report);
        }
        if (decoded && listener.reply) {
            listener.reply(*decoded);
        }
    });
}

void DeviceEvents::deliverClosed()
{
    hub_->deliver(DeviceAudience::Everyone, [](const DeviceListener& listener) {
        if (listener.closed) {
            listener.closed();
        }
    });
}

void DeviceEvents::notifyProgress(int percent, DeviceAudience audience)
{
    onMainThread(audience, [percent](const DeviceListener& listener) {
        if (listener.progress) {
            listener.progress(percent);
        }
    });
}

void DeviceEvents::notifyNewVersion(DeviceAudience audience)
{
    onMainThread(audience, [](const DeviceListener& listener) {
        if (listener.newVersion) {
            listener.newVersion();
        }
    });
}

void DeviceEvents::onMainThread(DeviceAudience audience, std::function<void(const DeviceListener&)> event)
{
    platform::DispatchQueue& main = platform::DispatchQueue::main();
    if (main.isCurrent()) {
        hub_->deliver(audience, event);
        return;
    }
    // The record may be gone by the time the main thread runs this; its subscribers then hear
    // nothing more.
    main.async([weak = std::weak_ptr<const Hub>(hub_), audience, event = std::move(event)] {
        if (std::shared_ptr<const Hub> hub = weak.lock()) {
            hub->deliver(audience, event);
        }
    });
}

} // namespace devices
