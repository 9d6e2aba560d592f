#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace platform {

// The desktop keyring, where passwords and session tokens live (never in a settings file).
//
// Items are generic passwords of the service "Kestrova", named by a key. Every operation blocks
// until the keyring has answered. When no keyring is reachable, reads give nullopt and writes
// fail: there is no fallback that would keep a secret in the clear.
//
// Threads: every member may be called from any thread; calls are answered one at a time.
class Keychain {
public:
    static inline constexpr char kServiceName[] = "Kestrova";

    virtual ~Keychain() = default;

    // The secret stored under `key`; nullopt when there is none or the keyring cannot be read.
    virtual std::optional<QString> readPassword(const QString& key) = 0;
    // False when the keyring cannot be written.
    [[nodiscard]] virtual bool writePassword(const QString& key, const QString& secret) = 0;
    // True when no item remains under `key` (also when there was none).
    [[nodiscard]] virtual bool deletePassword(const QString& key) = 0;

    // The keyring of the process: the desktop's (DesktopKeychain, from the backends) unless a test installed
    // another; one that reads and keeps nothing when the backends are unavailable.
    static std::shared_ptr<Keychain> shared();
    static void setShared(std::shared_ptr<Keychain> keychain);
};

} // namespace platform
