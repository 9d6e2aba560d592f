#pragma once

#include "platform/power/PowerInhibitor.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

#include <map>
#include <mutex>
#include <variant>

namespace platform {

// Inhibits display sleep over D-Bus: first the session's screen saver
// ("org.freedesktop.ScreenSaver" Inhibit/UnInhibit, which every mainstream desktop offers), else
// logind's idle inhibitor on the system bus (held as a file descriptor: closing it gives the
// inhibition back). Both services also drop the inhibition when this process goes away.
//
// The connections are the inhibitor's own (named after it), so one that broke when a bus
// restarted is replaced on the next call.
//
// Threads: see PowerInhibitor. Calls wait for their answer for at most `replyTimeoutMs`.
class DBusPowerInhibitor final : public PowerInhibitor {
public:
    struct Options {
        // Bus addresses ("unix:path=..."); empty means the process's own session and system bus.
        QString sessionBusAddress;
        QString systemBusAddress;
        int replyTimeoutMs = 2000;
    };

    DBusPowerInhibitor();
    explicit DBusPowerInhibitor(Options options);
    ~DBusPowerInhibitor() override;

    std::optional<Handle> inhibit(const QString& applicationName, const QString& reason) override;
    bool release(Handle handle) override;

private:
    struct ScreenSaverCookie {
        QString path; // the object that granted it
        std::uint32_t cookie = 0;
    };
    using Inhibition = std::variant<ScreenSaverCookie, QDBusUnixFileDescriptor>;

    static QDBusConnection openBus(const QString& address, QDBusConnection::BusType type, const QString& name);
    QDBusConnection sessionBus();
    QDBusConnection systemBus();
    std::optional<ScreenSaverCookie> inhibitScreenSaver(const QString& applicationName, const QString& reason);
    std::optional<QDBusUnixFileDescriptor> inhibitLogind(const QString& applicationName, const QString& reason);

    Options options_;
    QString connectionPrefix_;
    std::mutex mutex_;
    Handle nextHandle_ = 1;
    std::map<Handle, Inhibition> held_;
};

} // namespace platform
