#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class AppDelegate;

namespace testsupport {
class DBusDaemon;
class FakePowerServices;
class MemoryKeychain;
class PulseDaemon;
} // namespace testsupport

namespace showcase {

class ShowcaseWorld;

// The desktop services a --services run meets, made before the world (the audio server's address
// goes into the environment, which the world's home does not change) and given to it after:
//   absent   no keyring (every call refused at once), no audio server (its address leads nowhere),
//            a session bus without the power services;
//   slow     a keyring that answers 5 s after each call, an audio server that accepts connections
//            and never answers (a private daemon, stopped), power services (screen saver, logind)
//            that answer 5 s after each call, cameras whose start takes 2 s;
//   present  an in-memory keyring, a private audio daemon and power services that answer.
// The power services stand on a private bus, which the application's sleep inhibitor is pointed at.
//
// Threads: main thread.
class ShowcaseServices {
public:
    static constexpr int kSlowKeyringMs = 5000;
    static constexpr int kSlowBusServiceMs = 5000;
    static constexpr int kSlowCameraStartMs = 2000;

    // `kind` empty: the showcase's usual services (in-memory keyring, the desktop's audio).
    explicit ShowcaseServices(const QString& kind);
    ~ShowcaseServices();
    ShowcaseServices(const ShowcaseServices&) = delete;
    ShowcaseServices& operator=(const ShowcaseServices&) = delete;

    void install(ShowcaseWorld& world);
    // What the run meets, for its report ("slow services: ...").
    QString describe() const;

private:
    QString kind_;
    std::unique_ptr<testsupport::PulseDaemon> pulse_;
    QString audioNote_;
    std::unique_ptr<testsupport::DBusDaemon> bus_;
    std::unique_ptr<testsupport::FakePowerServices> power_;
    QString busNote_;
};

// The main-loop stall report of a --stall-probe run: each stage of the run (the start, a page, the
// upgrade) is measured on its own and printed as "stall: <stage>: N ms: where (event)"; the run fails
// when a stage's longest stretch passes the limit.
//
// Threads: main thread.
class ShowcaseStallReport {
public:
    ShowcaseStallReport(bool on, std::optional<std::int64_t> limitMs);

    bool on() const { return on_; }
    // Starts a stage: what happened before it no longer counts.
    void begin();
    // Ends a stage and prints its longest stretch.
    void end(const QString& stage);
    // Whether every stage stayed within the limit; prints the run's longest.
    bool finish();

private:
    bool on_;
    std::optional<std::int64_t> limitMs_;
    std::int64_t longestMs_ = 0;
    QString longestStage_;
    bool exceeded_ = false;
};

// Opens each simulated product's page in turn as a person does (plugged, read, unplugged), each page
// a stage of `stalls`; 0 when every page opened and closed again.
int tourPages(ShowcaseWorld& world, AppDelegate& delegate, ShowcaseStallReport& stalls);

} // namespace showcase
