#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include <cstdint>

namespace platform {
class DispatchQueue;
class PowerInhibitor;
} // namespace platform

// The name under which the inhibition is listed by the desktop.
inline constexpr char kVXSleepAssertionName[] = "Keep runing...";

// Keeps the display awake while a firmware upgrade runs, so the upgrade is not interrupted.
//
// One inhibition at most, asked for in two ways:
// - disableSleep()/enableSleep() are one switch: a second disableSleep() while it is on keeps it,
//   and one enableSleep() turns it off. Callers take it twice for one upgrade (the page as it
//   starts the upgrade, the upgrade view as it appears) and give it back once or more when the
//   upgrade ends.
// - hold() hands out a counted Hold that keeps the inhibition for as long as it lives. The update
//   engine holds one per run and an upgrade window one while it is open, so an upgrade made of
//   two runs stays awake in between, and the end of one holder cannot release another's.
// The inhibition is held while the switch is on or any Hold lives; after the last of them nothing
// of ours remains.
//
// The desktop's services are asked on the serial queue "power_inhibitor", never on the caller's
// thread: a service that does not answer holds nobody up. Their answers come back on the main
// queue in the order they were asked; an inhibition asked for and no longer wanted by the time it
// is granted is given back at once. Failures are logged there ("Unable to disable sleep.",
// "Unable to enable sleep."); the upgrade goes on either way.
//
// Threads: called from the main thread and from the upgrade views' queues; calls are serialised
// and return at once.
class VXOSSleepController : public std::enable_shared_from_this<VXOSSleepController> {
public:
    // Keeps the display awake until destroyed or released. Move-only; an empty Hold holds nothing.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();

        void release();
        bool holds() const { return controller_ != nullptr; }

    private:
        friend class VXOSSleepController;
        explicit Hold(std::shared_ptr<VXOSSleepController> controller) : controller_(std::move(controller)) {}

        std::shared_ptr<VXOSSleepController> controller_;
    };

    // The application's controller (platform::AppContext).
    static VXOSSleepController& manager();

    void disableSleep();
    void enableSleep();
    [[nodiscard]] Hold hold();
    // Whether the display is kept awake now: an inhibition is held, or asked for, not answered yet
    // and still wanted.
    bool isSleepDisabled();

    // The queue on which the desktop's power services are asked (the application context's).
    static std::shared_ptr<platform::DispatchQueue> powerQueue();

private:
    VXOSSleepController();

    void dropHold();
    // Takes or gives back the inhibition so that it is held exactly while it is wanted.
    void settleLocked();
    // Main thread: the answer of `inhibitor` to the inhibition asked for.
    void granted(std::optional<std::uint64_t> assertionID, std::shared_ptr<platform::PowerInhibitor> inhibitor);

    const std::shared_ptr<platform::DispatchQueue> queue_;
    std::mutex mutex_;
    bool switchedOn_ = false;
    int holds_ = 0;
    std::optional<std::uint64_t> assertionID_;
    std::shared_ptr<platform::PowerInhibitor> grantor_; // who granted it: it is given back there
    bool asking_ = false;                               // an inhibition is asked for; its answer settles again
};
