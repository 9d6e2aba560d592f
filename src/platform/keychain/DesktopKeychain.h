#pragma once

#include "platform/keychain/Keychain.h"

#include <cstdint>

namespace platform {

// The keyring of the desktop session through QtKeychain (the Secret Service or KWallet over the
// session bus). QtKeychain's insecure fallback (a plain settings file) stays off.
//
// QtKeychain answers through signals and runs its jobs one at a time in a queue of the process,
// which belongs to the thread that ran the first job. So every keyring object hands its jobs to
// one thread of the process with an event loop of its own, kept for the life of the process (a
// queue left on a thread that has ended would never start another job). A caller blocks until
// the job has finished, and never spins the main thread's loop; the main thread asks with the
// …Later forms (Keychain), whose calls wait on the keyring queue instead.
//
// A keyring that does not answer (an unlock prompt nobody answers, a service that hangs) must not
// hold the keyring queue for ever: a call waits at most
// `answerTimeoutMs` on the platform clock and then fails as an unreachable keyring does (the
// sign-in then lasts for this run only). Until that job has its answer, QtKeychain's queue starts
// no other, so every later call fails at once; once it has, calls go to the keyring again.
//
// Threads: every member may be called from any thread except the keyring thread; calls of all
// keyring objects are answered one at a time.
class DesktopKeychain final : public Keychain {
public:
    // A healthy keyring answers within milliseconds; only a prompt waits for a person, and the
    // window must not wait with it.
    static constexpr std::int64_t kAnswerTimeoutMs = 5000;

    explicit DesktopKeychain(std::int64_t answerTimeoutMs = kAnswerTimeoutMs);
    ~DesktopKeychain() override;

    std::optional<QString> readPassword(const QString& key) override;
    [[nodiscard]] bool writePassword(const QString& key, const QString& secret) override;
    [[nodiscard]] bool deletePassword(const QString& key) override;

private:
    std::int64_t answerTimeoutMs_;
};

} // namespace platform
