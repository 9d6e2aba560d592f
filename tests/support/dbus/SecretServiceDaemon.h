#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A real Secret Service for tests: `gnome-keyring-daemon` with its secrets component only, on a
// given (private) session bus, keeping its keyrings under $XDG_DATA_HOME (the test's sandbox).
// start() makes and unlocks a throw-away "login" keyring, which becomes the default collection,
// with a password nobody needs again. Stopped when the object goes away.
class SecretServiceDaemon {
public:
    static inline constexpr char kServiceName[] = "org.freedesktop.secrets";
    static inline constexpr char kLoginCollection[] = "/org/freedesktop/secrets/collection/login";

    explicit SecretServiceDaemon(QString busAddress);
    ~SecretServiceDaemon();
    SecretServiceDaemon(const SecretServiceDaemon&) = delete;
    SecretServiceDaemon& operator=(const SecretServiceDaemon&) = delete;

    static bool available();

    // Starts the daemon and waits until the service answers with its default collection; false
    // with the reason in `error`.
    bool start(QString* error = nullptr);
    void stop();

    // Freezes the daemon where it is, as a keyring that hangs: it keeps its name on the bus, and
    // what is sent to it waits unanswered until resume().
    bool pause();
    void resume();

    // Locks the login keyring through the service, as the desktop does on a screen lock.
    bool lockDefaultCollection(QString* error = nullptr);
    // Whether the login keyring is locked now.
    bool defaultCollectionLocked();

private:
    QString busAddress_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
};

} // namespace testsupport
