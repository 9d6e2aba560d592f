#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// The desktop keyring, where passwords and session tokens live (never in a settings file).
//
// Items are generic passwords of the service "Kestrova", named by a key. The plain operations
// block until the keyring has answered; a desktop keyring may take seconds (an unlock prompt
// waits for a person), so the main thread asks with the …Later forms, which return at once: the
// call goes to the process's one keyring queue, where calls run one at a time in the order they
// were made, and its answer comes on the main queue. When no keyring is reachable, reads give
// nullopt and writes fail: there is no fallback that would keep a secret in the clear.
//
// Threads: every member may be called from any thread; calls are answered one at a time. A
// keyring is held by a shared_ptr (the queue keeps it until its calls are answered).
class Keychain : public std::enable_shared_from_this<Keychain> {
public:
    static inline constexpr char kServiceName[] = "Kestrova";
    using ReadAnswer = std::function<void(std::optional<QString> secret)>;
    using WriteAnswer = std::function<void(bool done)>;

    virtual ~Keychain() = default;

    // The secret stored under `key`; nullopt when there is none or the keyring cannot be read.
    virtual std::optional<QString> readPassword(const QString& key) = 0;
    // False when the keyring cannot be written.
    [[nodiscard]] virtual bool writePassword(const QString& key, const QString& secret) = 0;
    // True when no item remains under `key` (also when there was none).
    [[nodiscard]] virtual bool deletePassword(const QString& key) = 0;

    // Whether every call answers at once, whatever the desktop does (a keyring in memory): such a
    // keyring may be asked on the main thread with the plain operations.
    virtual bool answersAtOnce() const { return false; }

    // The operations without waiting; `answer` (may be empty) runs on the main queue.
    void readPasswordLater(const QString& key, ReadAnswer answer);
    void writePasswordLater(const QString& key, const QString& secret, WriteAnswer answer);
    void deletePasswordLater(const QString& key, WriteAnswer answer);

    // The keyring of the process: the desktop's (DesktopKeychain, from the backends) unless a test installed
    // another; one that reads and keeps nothing when the backends are unavailable.
    static std::shared_ptr<Keychain> shared();
    static void setShared(std::shared_ptr<Keychain> keychain);
};

} // namespace platform
