#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace platform {

// A service reached when it is first used, not when the value holding it is made. The system
// backends come from a module loaded after the first frame, and the settings and the language
// read files: a services value made at start must not make any of them early, so it holds the
// way to each one. Every get() returns the same object as long as its owner (mostly the
// application context) keeps it.
//
//   platform::Lazy<UserDefaults> defaults([] { return Lazy<UserDefaults>::unowned(UserDefaults::standard()); });
//   defaults->boolForKey(key);                  // the defaults file is read here, not above
//
// Copies reach the same object. An empty Lazy (made by default) has no object: get() gives
// nullptr, and `*`/`->` must not be used on it.
//
// Threads: get() may be called from any thread its reach allows (most services: any thread; the
// context makes each object once).
template <typename T>
class Lazy {
public:
    using Reach = std::function<std::shared_ptr<T>()>;

    Lazy() = default;
    explicit Lazy(Reach reach) : reach_(std::move(reach)) {}

    // An object whose life another owner keeps (a process-wide object, a function-local static).
    static std::shared_ptr<T> unowned(T& object) { return std::shared_ptr<T>(std::shared_ptr<T>(), &object); }

    std::shared_ptr<T> get() const { return reach_ ? reach_() : nullptr; }
    T& operator*() const { return *get(); }
    T* operator->() const { return get().get(); }
    explicit operator bool() const { return static_cast<bool>(reach_); }

private:
    Reach reach_;
};

} // namespace platform
