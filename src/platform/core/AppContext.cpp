#include "platform/core/AppContext.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace platform {

namespace {

std::atomic<AppContext*> installed{nullptr};

// Releasing an object may make another (a destructor asking for the clock): a few rounds
// release those too; more would mean two objects making each other over and over.
constexpr int kReleaseRounds = 4;

} // namespace

AppContext::AppContext() = default;

AppContext::~AppContext()
{
    // The objects go while this context is the current one: their destructors reach the
    // services of their own application, not those of whatever context is installed now.
    AppContext* const previous = installed.exchange(this);
    for (int round = 0; round < kReleaseRounds && releaseAll(); ++round) {
    }
    installed.store(previous == this ? nullptr : previous);
}

AppContext& AppContext::current()
{
    if (AppContext* context = installed.load()) {
        return *context;
    }
    static auto* process = new AppContext;
    return *process;
}

AppContext::Scope::Scope(AppContext& context) : previous_(installed.exchange(&context)), installed_(&context) {}

AppContext::Scope::~Scope()
{
    // Scopes end in the reverse order of their start; one ending out of turn leaves the newer in place.
    AppContext* expected = installed_;
    installed.compare_exchange_strong(expected, previous_);
}

std::shared_ptr<AppContext::Slot> AppContext::slot(std::type_index type)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<Slot>& entry = slots_[type];
    if (!entry) {
        entry = std::make_shared<Slot>();
    }
    return entry;
}

std::shared_ptr<AppContext::Slot> AppContext::existingSlot(std::type_index type) const
{
    std::lock_guard lock(mutex_);
    const auto found = slots_.find(type);
    return found == slots_.end() ? nullptr : found->second;
}

void AppContext::stamp(Slot& entry)
{
    std::lock_guard lock(mutex_);
    entry.arrival = nextArrival_++;
}

bool AppContext::releaseAll()
{
    std::vector<std::shared_ptr<Slot>> entries;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [type, entry] : slots_) {
            entries.push_back(entry);
        }
    }
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Slot>>> filled;
    for (const std::shared_ptr<Slot>& entry : entries) {
        std::lock_guard lock(entry->mutex);
        if (entry->value) {
            filled.emplace_back(entry->arrival, entry);
        }
    }
    std::sort(filled.begin(), filled.end(),
              [](const auto& left, const auto& right) { return left.first > right.first; });
    for (const auto& [arrival, entry] : filled) {
        std::shared_ptr<void> value;
        {
            std::lock_guard lock(entry->mutex);
            if (entry->arrival == arrival) {
                value = std::move(entry->value);
                entry->value.reset();
            }
        }
        // `value` goes here, outside every lock: its destructor may ask the context for others.
    }
    return !filled.empty();
}

} // namespace platform
