#pragma once

#include "platform/power/PowerInhibitor.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QPointer>

#include <map>
#include <mutex>
#include <variant>

namespace platform {

// Who is told of logind's announcements; shared with the receiver, which may outlive the inhibitor
// by a turn of the main loop.
struct SessionEndSink {
    std::mutex mutex;
    std::function<void(PowerInhibitor::SessionEnd)> ending;
};

// Where logind's announcements of a shutdown or a sleep arrive: an object of the main thread, so
// that the watch's callback runs there.
class LogindEndingReceiver : public QObject {
    Q_OBJECT
public:
    explicit LogindEndingReceiver(std::weak_ptr<SessionEndSink> sink) : sink_(std::move(sink)) {}

public Q_SLOTS:
    void prepareForShutdown(bool start);
    void prepareForSleep(bool start);

private:
    void tell(PowerInhibitor::SessionEnd what);

    std::weak_ptr<SessionEndSink> sink_;
};

// Inhibits over D-Bus.
//
// Display sleep: first the session's screen saver ("org.freedesktop.ScreenSaver" Inhibit/UnInhibit,
// which every mainstream desktop offers), else logind's idle inhibitor on the system bus.
// The session's end: logind's "sleep:shutdown:handle-lid-switch" inhibitor in "block" mode, as the
// desktop's own firmware tools take it; where the system's policy refuses a block, "sleep:shutdown"
// in "delay" mode (logind allows no delay of the lid switch), and logind's PrepareForShutdown and
// PrepareForSleep then say what comes (watchSessionEnd()).
// logind's inhibitions are file descriptors: closing the last copy gives the inhibition back. Every
// service also drops what this process holds when the process goes away.
//
// The connections are the inhibitor's own (named after it), so one that broke when a bus
// restarted is replaced on the next call.
//
// Threads: see PowerInhibitor. Calls wait for their answer for at most `replyTimeoutMs` each; an
// inhibition asks at most two services in turn, and gives up on one that does not answer.
class DBusPowerInhibitor final : public PowerInhibitor {
public:
    struct Options {
        // Bus addresses ("unix:path=..."); empty means the process's own session and system bus.
        QString sessionBusAddress;
        QString systemBusAddress;
        int replyTimeoutMs = 2000;
    };

    // What logind is asked to hold off, first in "block" mode, then in "delay" mode.
    static inline constexpr char kSessionEndBlocked[] = "sleep:shutdown:handle-lid-switch";
    static inline constexpr char kSessionEndDelayed[] = "sleep:shutdown";

    DBusPowerInhibitor();
    explicit DBusPowerInhibitor(Options options);
    ~DBusPowerInhibitor() override;

    std::optional<Handle> inhibit(const QString& applicationName, const QString& reason) override;
    std::optional<Granted> inhibitSessionEnd(const QString& applicationName, const QString& reason) override;
    bool release(Handle handle) override;
    void watchSessionEnd(std::function<void(SessionEnd what)> ending) override;

private:
    struct ScreenSaverCookie {
        QString path; // the object that granted it
        std::uint32_t cookie = 0;
    };
    using Inhibition = std::variant<ScreenSaverCookie, QDBusUnixFileDescriptor>;
    enum class LogindAnswer : std::uint8_t { Granted, Refused, Unreachable };

    static QDBusConnection openBus(const QString& address, QDBusConnection::BusType type, const QString& name,
                                   bool* fresh = nullptr);
    QDBusConnection sessionBus();
    QDBusConnection systemBus();
    std::optional<ScreenSaverCookie> inhibitScreenSaver(const QString& applicationName, const QString& reason);
    LogindAnswer inhibitLogind(const QString& what, const QString& applicationName, const QString& reason,
                               const QString& mode, QDBusUnixFileDescriptor* descriptor);
    Handle keep(Inhibition inhibition);
    // Connects logind's announcements to the receiver, on a connection made since the last time.
    void listenForSessionEndLocked(QDBusConnection& bus);

    Options options_;
    QString connectionPrefix_;
    std::mutex mutex_;
    Handle nextHandle_ = 1;
    std::map<Handle, Inhibition> held_;
    bool listening_ = false; // the system connection of now carries the announcements
    QPointer<LogindEndingReceiver> receiver_;
    // Apart from mutex_, which a call holds while it waits: the main thread must not wait for that.
    std::shared_ptr<SessionEndSink> sink_ = std::make_shared<SessionEndSink>();
};

} // namespace platform
