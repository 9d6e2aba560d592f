#pragma once

#include <mutex>
#include <optional>

#include <cstdint>

// The name under which the inhibition is listed by the desktop.
inline constexpr char kVXSleepAssertionName[] = "Keep runing...";

// Keeps the display awake while a firmware upgrade runs, so the upgrade is not interrupted.
//
// One inhibition at most: a second disableSleep() while one is held keeps it, and one
// enableSleep() gives it back. Callers take it twice for one upgrade (the page as it starts the
// upgrade, the upgrade view as it appears) and give it back once or more when the upgrade ends;
// after that nothing of ours may remain.
//
// Threads: called from the main thread and from the upgrade views' queues; calls are serialised.
class VXOSSleepController {
public:
    // The application's controller (platform::AppContext).
    static VXOSSleepController& manager();

    void disableSleep();
    void enableSleep();
    // Whether an inhibition is held now.
    bool isSleepDisabled();

private:
    VXOSSleepController() = default;

    std::mutex mutex_;
    std::optional<std::uint64_t> assertionID_;
};
