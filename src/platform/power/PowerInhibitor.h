#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Holds off what would interrupt something long (a firmware upgrade): the display going to sleep,
// and the end of the system's session: a suspend (the user's, a closed lid's, a low battery's), a
// shutdown or a reboot.
//
// Threads: every member may be called from any thread. Calls wait for the desktop's services and
// may take a few seconds when one does not answer (bounded, never longer): make them on a worker,
// never on the main thread (VXOSSleepController and VXUpgradeGuard do).
class PowerInhibitor {
public:
    using Handle = std::uint64_t;

    // The serial queue (DispatchQueue::sharedSerial) on which the application asks its inhibitor.
    static inline constexpr char kQueueLabel[] = "power_inhibitor";

    // How a session-end inhibition holds the end off: Block refuses it while held; Delay only
    // postpones it for the few seconds the system allows, and the program is told it is coming
    // (watchSessionEnd()).
    enum class Mode : std::uint8_t { Block, Delay };
    struct Granted {
        Handle handle = 0;
        Mode mode = Mode::Block;
    };
    // What the system is about to do.
    enum class SessionEnd : std::uint8_t { Shutdown, Sleep };

    virtual ~PowerInhibitor() = default;

    // Keeps the display awake. nullopt when no service accepted it (already logged).
    virtual std::optional<Handle> inhibit(const QString& applicationName, const QString& reason) = 0;
    // Holds off suspend, shutdown, reboot and the lid switch: refused while held where the system
    // allows that, else postponed. nullopt when no service accepted either (already logged).
    virtual std::optional<Granted> inhibitSessionEnd(const QString& applicationName, const QString& reason) = 0;
    // Gives an inhibition of either kind back; false when the service refused (already logged).
    // The handle is forgotten either way.
    virtual bool release(Handle handle) = 0;
    // From now on `ending` runs on the main thread whenever the system says it is about to shut
    // down or sleep (replacing an earlier watch; empty: none). Nothing is said without a service.
    virtual void watchSessionEnd(std::function<void(SessionEnd what)> ending) = 0;

    // The inhibitor of the process: the D-Bus one unless a test installed another.
    static PowerInhibitor& instance();
    static std::shared_ptr<PowerInhibitor> shared();
    static void setInstance(std::shared_ptr<PowerInhibitor> inhibitor);
};

} // namespace platform
