/*
 * Takes and gives back inhibitions through blocking D-Bus calls, and passes on logind's
 * announcements of a shutdown or sleep. A granted inhibition is kept in held_ under a number, as a
 * screen saver cookie or a logind descriptor, and release() ends it in the way its kind needs.
 * mutex_ stays locked across the bus calls, so callers queue behind one another, while the
 * announcement callback has the sink's own mutex. Announcements belong to one system connection:
 * when that is replaced, listening_ is cleared and the receiver has to be connected again.
 */
#include "platform/power/DBusPowerInhibitor.h"

#include "platform/core/PlatformLog.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusReply>
#include <QThread>

namespace platform {

namespace {

const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");
// The standard object path, then the one older KDE versions use.
const QString kScreenSaverPaths[] = {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")};
const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindInterface = QStringLiteral("org.freedesktop.login1.Manager");

void log(PlatformLogLevel level, const QString& message)
{
    PLATFORM_LOG(level, message);
}

// Nobody there, or nobody answering: asking the same service again will not do better.
bool unreachable(const QDBusError& error)
{
    // Other errors, such as access denied or an unknown object, mean that somebody answered, so
    // callers go on to their next path or mode.
    return error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::NoReply ||
           error.type() == QDBusError::Timeout || error.type() == QDBusError::Disconnected;
}

} // namespace

void LogindEndingReceiver::prepareForShutdown(bool start)
{
    // logind sends true before the event and false once it is over; only the first is passed on.
    if (start) {
        tell(PowerInhibitor::SessionEnd::Shutdown);
    }
}

void LogindEndingReceiver::prepareForSleep(bool start)
{
    if (start) {
        tell(PowerInhibitor::SessionEnd::Sleep);
    }
}

void LogindEndingReceiver::tell(PowerInhibitor::SessionEnd what)
{
    // Holding the sink for the whole call keeps it alive even if the inhibitor is destroyed on
    // another thread meanwhile.
    const std::shared_ptr<SessionEndSink> sink = sink_.lock();
    if (!sink) {
        return; // the inhibitor has gone
    }
    std::function<void(PowerInhibitor::SessionEnd)> ending;
    {
        std::lock_guard lock(sink->mutex);
        // Copied so that the callback runs with this mutex free: it may replace the watch itself,
        // which locks the same mutex.
        ending = sink->ending;
    }
    if (ending) {
        ending(what);
    }
}

DBusPowerInhibitor::DBusPowerInhibitor() : DBusPowerInhibitor(Options{}) {}

// Qt keeps D-Bus connections by name for the whole process; the object's address in the prefix
// keeps two living inhibitors from sharing one.
DBusPowerInhibitor::DBusPowerInhibitor(Options options)
    : options_(std::move(options)),
      connectionPrefix_(QStringLiteral("kestrova-inhibitor-%1").arg(reinterpret_cast<quintptr>(this), 0, 16))
{
}

DBusPowerInhibitor::~DBusPowerInhibitor()
{
    // The handles are collected first because release() locks mutex_ itself and erases from held_:
    // calling it inside this loop would deadlock.
    std::vector<Handle> handles;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : held_) {
            handles.push_back(entry.first);
        }
    }
    for (Handle handle : handles) {
        release(handle);
    }
    // Comes after the releases, since each UnInhibit goes through sessionBus(), which would open
    // the connection again under the same name and leave it behind.
    QDBusConnection::disconnectFromBus(connectionPrefix_ + QStringLiteral("-session"));
    QDBusConnection::disconnectFromBus(connectionPrefix_ + QStringLiteral("-system"));
    sink_.reset(); // an announcement still on its way reaches nobody
    if (receiver_) {
        // Deleting a QObject from a thread other than its own could take it away under a running
        // slot, so there the deletion is posted to its event loop.
        if (receiver_->thread() == QThread::currentThread()) {
            delete receiver_.data();
        } else {
            receiver_->deleteLater();
        }
    }
}

// Returns the connection called `name`, reused while it is connected and opened anew otherwise.
// `fresh` is set to true before a new one is opened, whether or not that succeeds, and is left
// alone on reuse; callers still have to check isConnected().
QDBusConnection DBusPowerInhibitor::openBus(const QString& address, QDBusConnection::BusType type, const QString& name,
                                            bool* fresh)
{
    // This constructor only looks the name up; an unknown name gives an unconnected object.
    QDBusConnection existing(name);
    if (existing.isConnected()) {
        return existing;
    }
    if (fresh != nullptr) {
        *fresh = true;
    }
    // A connection that broke (the bus restarted) stays broken: drop it and start afresh.
    QDBusConnection::disconnectFromBus(name);
    return address.isEmpty() ? QDBusConnection::connectToBus(type, name) : QDBusConnection::connectToBus(address, name);
}

QDBusConnection DBusPowerInhibitor::sessionBus()
{
    return openBus(options_.sessionBusAddress, QDBusConnection::SessionBus,
                   connectionPrefix_ + QStringLiteral("-session"));
}

QDBusConnection DBusPowerInhibitor::systemBus()
{
    bool fresh = false;
    QDBusConnection bus = openBus(options_.systemBusAddress, QDBusConnection::SystemBus,
                                  connectionPrefix_ + QStringLiteral("-system"), &fresh);
    if (fresh) {
        listening_ = false; // the announcements went with the connection that broke
    }
    return bus;
}

std::optional<DBusPowerInhibitor::ScreenSaverCookie> DBusPowerInhibitor::inhibitScreenSaver(
    const QString& applicationName, const QString& reason)
{
    QDBusConnection bus = sessionBus();
    if (!bus.isConnected()) {
        log(PlatformLogLevel::Info,
            QStringLiteral("Sleep inhibitor: no session bus (%1)").arg(bus.lastError().message()));
        return std::nullopt;
    }
    for (const QString& path : kScreenSaverPaths) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kScreenSaverService, path, kScreenSaverInterface, QStringLiteral("Inhibit"));
        call << applicationName << reason;
        // QDBus::Block waits without running an event loop, so no other event of this thread is
        // handled while mutex_ is held.
        const QDBusReply<uint> reply = bus.call(call, QDBus::Block, options_.replyTimeoutMs);
        if (reply.isValid()) {
            return ScreenSaverCookie{path, reply.value()};
        }
        log(PlatformLogLevel::Info, QStringLiteral("Sleep inhibitor: screen saver at %1 did not inhibit: %2")
                                        .arg(path, reply.error().message()));
        // With the default limit, a silent service costs 2000 ms here rather than 4000; an unknown
        // object at the first path still leads on to the second.
        if (unreachable(reply.error())) {
            break; // the other path will not do better
        }
    }
    return std::nullopt;
}

// Asks logind for one inhibition. `descriptor` is written only with Granted; the other two answers
// tell the caller whether asking again in another mode is worthwhile.
DBusPowerInhibitor::LogindAnswer DBusPowerInhibitor::inhibitLogind(const QString& what, const QString& applicationName,
                                                                   const QString& reason, const QString& mode,
                                                                   QDBusUnixFileDescriptor* descriptor)
{
    QDBusConnection bus = systemBus();
    if (!bus.isConnected()) {
        log(PlatformLogLevel::Info,
            QStringLiteral("Sleep inhibitor: no system bus (%1)").arg(bus.lastError().message()));
        return LogindAnswer::Unreachable;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindInterface, QStringLiteral("Inhibit"));
    call << what << applicationName << reason << mode;
    const QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(call, QDBus::Block, options_.replyTimeoutMs);
    // A reply without a usable descriptor fails as well; it carries no unreachable error, so it
    // ends as Refused.
    if (!reply.isValid() || !reply.value().isValid()) {
        log(PlatformLogLevel::Info, QStringLiteral("Sleep inhibitor: logind did not inhibit \"%1\" (%2): %3")
                                        .arg(what, mode, reply.error().message()));
        return unreachable(reply.error()) ? LogindAnswer::Unreachable : LogindAnswer::Refused;
    }
    *descriptor = reply.value();
    return LogindAnswer::Granted;
}

// The caller must hold mutex_. Handles count up from 1, so a released one does not come to mean a
// later inhibition, and the 0 of a default Granted is not handed out.
PowerInhibitor::Handle DBusPowerInhibitor::keep(Inhibition inhibition)
{
    const Handle handle = nextHandle_++;
    held_.emplace(handle, std::move(inhibition));
    return handle;
}

std::optional<PowerInhibitor::Handle> DBusPowerInhibitor::inhibit(const QString& applicationName, const QString& reason)
{
    std::lock_guard lock(mutex_);
    if (auto cookie = inhibitScreenSaver(applicationName, reason)) {
        return keep(std::move(*cookie));
    }
    QDBusUnixFileDescriptor descriptor;
    // Tried after any screen saver failure. If both services stay silent, the call takes about 2 x
    // 2000 ms with the default limit.
    if (inhibitLogind(QStringLiteral("idle"), applicationName, reason, QStringLiteral("block"), &descriptor) ==
        LogindAnswer::Granted) {
        return keep(std::move(descriptor));
    }
    log(PlatformLogLevel::Error,
        QStringLiteral("Sleep inhibitor: no screen saver or logind answered; the display may sleep"));
    return std::nullopt;
}

std::optional<PowerInhibitor::Granted> DBusPowerInhibitor::inhibitSessionEnd(const QString& applicationName,
                                                                             const QString& reason)
{
    std::lock_guard lock(mutex_);
    QDBusUnixFileDescriptor descriptor;
    // The answer steers what follows: Refused leads to the delay request, while Unreachable ends
    // the attempt, so that a silent logind costs one timeout and not two.
    const LogindAnswer blocked = inhibitLogind(QString::fromLatin1(kSessionEndBlocked), applicationName, reason,
                                               QStringLiteral("block"), &descriptor);
    if (blocked == LogindAnswer::Granted) {
        return Granted{keep(std::move(descriptor)), Mode::Block};
    }
    // The system's policy may refuse a block to this user and still grant a delay.
    if (blocked == LogindAnswer::Refused &&
        inhibitLogind(QString::fromLatin1(kSessionEndDelayed), applicationName, reason, QStringLiteral("delay"),
                      &descriptor) == LogindAnswer::Granted) {
        log(PlatformLogLevel::Info, QStringLiteral("Sleep inhibitor: a shutdown or suspend is only delayed, not "
                                                   "refused, while the upgrade runs"));
        // A delay is of use only if the announcement is heard. The request above may have replaced
        // the connection that an earlier watch was listening on, so the receiver is connected
        // again here if needed.
        QDBusConnection bus = systemBus();
        listenForSessionEndLocked(bus);
        return Granted{keep(std::move(descriptor)), Mode::Delay};
    }
    log(PlatformLogLevel::Error, QStringLiteral("Sleep inhibitor: logind holds nothing off; a suspend, shutdown or "
                                                "closed lid may interrupt the upgrade"));
    return std::nullopt;
}

bool DBusPowerInhibitor::release(Handle handle)
{
    std::lock_guard lock(mutex_);
    const auto found = held_.find(handle);
    if (found == held_.end()) {
        return false;
    }
    // Taken out of the map before the service is asked, so the handle is gone even if UnInhibit
    // fails; a second release() of it returns false.
    const Inhibition inhibition = std::move(found->second);
    held_.erase(found);
    if (const auto* cookie = std::get_if<ScreenSaverCookie>(&inhibition)) {
        QDBusConnection bus = sessionBus();
        QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, cookie->path, kScreenSaverInterface,
                                                           QStringLiteral("UnInhibit"));
        call << cookie->cookie;
        const QDBusMessage reply = bus.call(call, QDBus::Block, options_.replyTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            log(PlatformLogLevel::Error,
                QStringLiteral("Sleep inhibitor: screen saver did not release: %1").arg(reply.errorMessage()));
            return false;
        }
        return true;
    }
    // A logind inhibition ends when the last copy of its descriptor is closed, which happens as
    // `inhibition` goes out of scope here.
    return true;
}

void DBusPowerInhibitor::watchSessionEnd(std::function<void(SessionEnd what)> ending)
{
    {
        // The callback is stored under the sink's mutex alone, so it takes effect even while
        // another thread holds mutex_ in a bus call, and it is in place before the signals are
        // connected. The two mutexes are locked one after the other, not nested.
        std::lock_guard lock(sink_->mutex);
        sink_->ending = std::move(ending);
    }
    std::lock_guard lock(mutex_);
    QDBusConnection bus = systemBus();
    listenForSessionEndLocked(bus);
}

void DBusPowerInhibitor::listenForSessionEndLocked(QDBusConnection& bus)
{
    // Without an application object there is no main thread to give the receiver to. Returning
    // early leaves listening_ as it was, so a later watch or delayed inhibition can try again.
    if (listening_ || !bus.isConnected() || QCoreApplication::instance() == nullptr) {
        return;
    }
    // The receiver is made once and kept when the system connection is replaced; only its signal
    // connections are made again.
    if (!receiver_) {
        auto* receiver = new LogindEndingReceiver(sink_);
        // Told on the main thread, whichever thread asked for the watch.
        receiver->moveToThread(QCoreApplication::instance()->thread());
        receiver_ = receiver;
    }
    // Any sender on the system bus: naming logind would make the connection look its owner up, a
    // call that waits far longer than the inhibitor's limit when logind hangs.
    const bool shutdown = bus.connect(QString(), kLogindPath, kLogindInterface, QStringLiteral("PrepareForShutdown"),
                                      receiver_.data(), SLOT(prepareForShutdown(bool)));
    const bool sleep = bus.connect(QString(), kLogindPath, kLogindInterface, QStringLiteral("PrepareForSleep"),
                                   receiver_.data(), SLOT(prepareForSleep(bool)));
    listening_ = shutdown && sleep;
    if (!listening_) {
        log(PlatformLogLevel::Info,
            QStringLiteral("Sleep inhibitor: logind's shutdown announcements cannot be heard (%1)")
                .arg(bus.lastError().message()));
    }
}

} // namespace platform
