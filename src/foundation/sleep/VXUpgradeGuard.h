#pragma once

#include "platform/power/PowerInhibitor.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {
class DispatchQueue;
}

// Holds off what would cut a firmware upgrade short while it writes to a device or restarts it,
// so that no device is left with half an image:
//   - the system's suspend, shutdown, reboot and lid switch: logind's inhibitor, in "block" mode
//     where the system allows it, else in "delay" mode (PowerInhibitor::inhibitSessionEnd()), from
//     the first hold to the end of the last;
//   - the program's own end on a termination signal (endWhenSafe()): the end waits until no hold
//     lives, at most kEndGraceMs; a hold in a step that may stop without harm is interrupted at
//     once (or as soon as it gets there), so the end comes as early as it safely can;
//   - the session's log-out (sessionMayEnd()): refused while a hold lives, where the session lets
//     the program refuse.
// Whoever shows the window is told (setListener()) whenever such a request meets a hold, and when
// the system announces a shutdown or a sleep the inhibitor only delays, so that the window says why.
//
// The desktop's services are asked on the power queue (VXOSSleepController::powerQueue()); their
// answers come back on the main queue.
//
// Threads: hold() and a Hold from any thread; the rest on the main thread, where the interruptions,
// the deferred ends and the listener run.
class VXUpgradeGuard : public std::enable_shared_from_this<VXUpgradeGuard> {
public:
    // How long an end of the program waits for an upgrade at most: the time a system's service
    // manager gives a program between its request to end and the kill.
    static constexpr std::int64_t kEndGraceMs = 90000;
    // The reason the desktop lists for the inhibition.
    static inline constexpr char kReason[] = "A device's firmware is being written";

    // What asks to end while an upgrade writes.
    enum class EndRequest : std::uint8_t {
        Signal,   // a termination signal to the program (log-out, shutdown, a terminal)
        Logout,   // the session manager asks whether the session may end
        Shutdown, // the system announces its shutdown (only delayed)
        Sleep,    // the system announces a suspend (only delayed)
    };
    using Listener = std::function<void(EndRequest request)>;

    // Keeps the guard up while it lives. Move-only; an empty Hold holds nothing.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();

        // Whether the upgrade may be stopped now without harm (a step that may be cancelled); a
        // pending end then interrupts it.
        void setInterruptible(bool interruptible);
        void release();
        bool holds() const { return guard_ != nullptr; }

    private:
        friend class VXUpgradeGuard;
        Hold(std::shared_ptr<VXUpgradeGuard> guard, std::uint64_t id) : guard_(std::move(guard)), id_(id) {}

        std::shared_ptr<VXUpgradeGuard> guard_;
        std::uint64_t id_ = 0;
    };

    // The application's guard (platform::AppContext).
    static VXUpgradeGuard& shared();

    // `what` names the upgrade in the log; `interrupt` (run on the main thread) stops it where it
    // may stop without harm.
    [[nodiscard]] Hold hold(const QString& what, std::function<void()> interrupt = {});
    // Whether a hold lives.
    bool upgrading() const;

    // A request to end the program: `proceed` runs on the main thread once no hold lives, or after
    // kEndGraceMs of the platform clock all the same. With no hold it runs at once (before this
    // returns) and the result is false; true when the end waits (logged, the listener told).
    bool endWhenSafe(EndRequest request, std::function<void()> proceed);
    // Whether an end waits for an upgrade now.
    bool endWaiting() const { return !waitingEnds_.empty(); }
    // Whether the session may end now: false while a hold lives (logged, the listener told).
    // `mayRefuse`: whether the session lets the program refuse; without it the end is only logged.
    bool sessionMayEnd(bool mayRefuse);

    // Told on the main thread whenever an end meets a hold; one listener (empty: none).
    void setListener(Listener listener);

    // What logind granted for the holds of now (nullopt: nothing, or not yet answered).
    std::optional<platform::PowerInhibitor::Mode> sessionEndInhibition() const;

private:
    VXUpgradeGuard();

    struct HeldUpgrade {
        QString what;
        std::function<void()> interrupt;
        bool interruptible = false;
        bool interrupted = false; // since it last became interruptible
    };

    void releaseHold(std::uint64_t id);
    void setInterruptible(std::uint64_t id, bool interruptible);
    // Main thread: interrupts the holds that may stop, once an end waits.
    void interruptWhatMayStop();
    // Main thread: runs the waiting ends once no hold lives (or the grace is over).
    void proceedIfSafe(bool graceOver);
    void tell(EndRequest request);
    // Takes or gives back logind's inhibition so that it is held exactly while a hold lives.
    void settleLocked();
    void granted(std::optional<platform::PowerInhibitor::Granted> granted,
                 std::shared_ptr<platform::PowerInhibitor> inhibitor);
    void systemEnding(platform::PowerInhibitor::SessionEnd what);

    const std::shared_ptr<platform::DispatchQueue> queue_;
    mutable std::mutex mutex_;
    std::map<std::uint64_t, HeldUpgrade> holds_;
    std::uint64_t nextId_ = 1;
    std::optional<platform::PowerInhibitor::Granted> inhibition_;
    std::shared_ptr<platform::PowerInhibitor> grantor_; // who granted it: it is given back there
    bool asking_ = false;
    bool watching_ = false;
    // Main thread.
    std::vector<std::function<void()>> waitingEnds_;
    std::uint64_t endGeneration_ = 0; // the grace timer of the ends waiting now
    Listener listener_;
};
