#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include <cstdint>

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
// Threads: called from the main thread and from the upgrade views' queues; calls are serialised.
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
    // Whether an inhibition is held now.
    bool isSleepDisabled();

private:
    VXOSSleepController() = default;

    void dropHold();
    // Takes or gives back the inhibition so that it is held exactly while it is wanted.
    void settleLocked();

    std::mutex mutex_;
    bool switchedOn_ = false;
    int holds_ = 0;
    std::optional<std::uint64_t> assertionID_;
};
