#pragma once

#include "platform/core/Lazy.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform {

class Clock;
class DispatchQueue;
class NotificationCenter;
class ServiceSettings;
class UserDefaults;

// The platform's part of the services the composition root hands down: what every layer above
// may use of the platform. The device, page and shell parts hold one of these.
//
// Each member reaches the object of the current application context (or the process's own, for
// the main queue and the notification centre) when it is first used: making the value makes
// nothing, so a test's virtual clock installed later, or the system backends loaded after the
// first frame, are still the ones reached.
//
//   platform::Services services = platform::Services::fromCurrentContext();
//   services.clock->schedule(100, [] { ... });
//   services.serialQueue(QStringLiteral("hid_queue"))->async([] { ... });
//
// Threads: any thread; copy it freely.
struct Services {
    // Every fixed wait goes through it (a test's VirtualClock, else the real clock).
    Lazy<Clock> clock;
    // The main thread's queue.
    Lazy<DispatchQueue> mainQueue;
    // The serial queue of a label, one per label in the context ("hid_queue", ...).
    std::function<std::shared_ptr<DispatchQueue>(const QString& label)> serialQueue;
    // The process's notification centre (the same object every test and the program use).
    Lazy<NotificationCenter> notifications;
    Lazy<UserDefaults> defaults;
    // The deployment's settings file (services.json).
    Lazy<ServiceSettings> settings;

    // The current context's objects, each reached on first use through its accessor.
    static Services fromCurrentContext();
};

} // namespace platform
