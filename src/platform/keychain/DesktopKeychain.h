#pragma once

#include "platform/keychain/Keychain.h"

#include <QThread>

#include <mutex>

namespace platform {

// The keyring of the desktop session through QtKeychain (the Secret Service or KWallet over the
// session bus). QtKeychain's insecure fallback (a plain settings file) stays off.
//
// QtKeychain answers through signals, so its jobs run on a worker thread with an event loop of
// its own; a caller blocks until the job has finished and never spins the main thread's loop.
//
// Threads: every member may be called from any thread except the worker; calls are serialised.
class DesktopKeychain final : public Keychain {
public:
    DesktopKeychain();
    ~DesktopKeychain() override;

    std::optional<QString> readPassword(const QString& key) override;
    [[nodiscard]] bool writePassword(const QString& key, const QString& secret) override;
    [[nodiscard]] bool deletePassword(const QString& key) override;

private:
    std::mutex mutex_;
    QThread worker_;
};

} // namespace platform
