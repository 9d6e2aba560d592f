#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>

namespace platform {

// The services of one running application: its clock, queues, HID and USB managers, device
// manager, page registries, settings and cloud session, one object of each type.
//
// main() builds one and installs it for the life of the program; each test builds its own (the
// test main gives every test a fresh one, fixtures fill it with simulated backends and a virtual
// clock). Components take what they use through their constructors. The well-known accessors
// (Clock::instance(), HidManager::shared(), VXDeviceManager::manager(), ...) are thin wrappers
// that return the object of the current context, made on first use with the real backend.
//
// Each layer keeps its own objects here by type, so the context never names a higher layer's
// classes:
//
//   platform::AppContext context;
//   platform::AppContext::Scope scope(context);            // the current context from now on
//   context.set<platform::Clock>(std::make_shared<platform::VirtualClock>());
//   auto manager = context.get<VXDeviceManager>([] { return ...; });   // made once, then shared
//
// A context releases its objects in the reverse order of their arrival, while it is the current
// one, so that what goes last (the clock, the HID manager) is still there for those that go first.
//
// Threads: get, find and set may be called from any thread; a service's maker runs on the
// calling thread and may itself ask the context for other services. Install scopes on the main
// thread; a context must outlive every thread that uses it.
class AppContext {
public:
    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // The innermost installed context, else the process's own (made on first use and never
    // destroyed, so that work still queued at exit finds its services).
    static AppContext& current();

    // Makes `context` the current one for the life of the scope; the previous one comes back after.
    class Scope {
    public:
        explicit Scope(AppContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        AppContext* previous_;
        AppContext* installed_;
    };

    // The object of type T, made by `make` (returning std::shared_ptr<T>) on first use.
    template <typename T, typename Make>
    std::shared_ptr<T> get(Make&& make)
    {
        const std::shared_ptr<Slot> entry = slot(std::type_index(typeid(T)));
        std::lock_guard lock(entry->mutex);
        if (!entry->value) {
            std::shared_ptr<T> made = make();
            stamp(*entry);
            entry->value = std::move(made);
        }
        return std::static_pointer_cast<T>(entry->value);
    }

    // The object of type T when there is one.
    template <typename T>
    std::shared_ptr<T> find() const
    {
        const std::shared_ptr<Slot> entry = existingSlot(std::type_index(typeid(T)));
        if (!entry) {
            return nullptr;
        }
        std::lock_guard lock(entry->mutex);
        return std::static_pointer_cast<T>(entry->value);
    }

    // Puts `service` in place of the object of type T; nullptr takes it out (the next get()
    // makes a new one). The object replaced is released after the context's locks.
    template <typename T>
    void set(std::shared_ptr<T> service)
    {
        const std::shared_ptr<Slot> entry = slot(std::type_index(typeid(T)));
        std::shared_ptr<void> previous;
        {
            std::lock_guard lock(entry->mutex);
            previous = std::exchange(entry->value, std::static_pointer_cast<void>(std::move(service)));
            if (entry->value) {
                stamp(*entry);
            }
        }
    }

private:
    struct Slot {
        std::mutex mutex;
        std::shared_ptr<void> value;
        std::uint64_t arrival = 0; // order of arrival of the current value
    };

    std::shared_ptr<Slot> slot(std::type_index type);
    std::shared_ptr<Slot> existingSlot(std::type_index type) const;
    void stamp(Slot& entry);
    // Releases every object, latest arrival first; true when anything was released.
    bool releaseAll();

    mutable std::mutex mutex_;
    std::map<std::type_index, std::shared_ptr<Slot>> slots_;
    std::uint64_t nextArrival_ = 1; // guarded by mutex_
};

} // namespace platform
