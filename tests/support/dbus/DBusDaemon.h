#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A private message bus (`dbus-daemon`) listening on a socket in a temporary folder, with a
// policy that lets anyone own any name. Works as root. Stopped when the object goes away.
class DBusDaemon {
public:
    DBusDaemon();
    ~DBusDaemon();
    DBusDaemon(const DBusDaemon&) = delete;
    DBusDaemon& operator=(const DBusDaemon&) = delete;

    static bool available();

    // Starts the bus and waits until it accepts connections; false with the reason in `error`.
    // After stop() it may be started again at the same address (a bus that restarted).
    bool start(QString* error = nullptr);
    void stop();

    // "unix:path=/tmp/.../bus"
    QString address() const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
};

} // namespace testsupport
