/*
 * Plays the screen saver and logind on a test bus, recording each call and tracking which
 * inhibitions are still in force. Calls arrive on a thread of the services' own, while the test
 * reads the records from its thread, so the lists are guarded by mutexes. A slot either lets its
 * return value be the answer or hands a prepared reply to the delay helper, which sends it later
 * or holds it. The constructor registers the objects on that thread, and the destructor undoes
 * this there before the thread ends.
 */
#include "support/dbus/FakePowerServices.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace testsupport {

bool FakeReplyDelay::answerLate(QObject* context, const QDBusContext& call, const QDBusMessage& reply)
{
    // Read once, so a change from another thread cannot split the decisions below between two
    // values.
    const int delayMs = delayMs_;
    if (delayMs == 0) {
        return false;
    }
    // From here Qt no longer sends the slot's return value; the caller gets an answer only when
    // `reply` is sent.
    call.setDelayedReply(true);
    if (delayMs == kNever) {
        std::lock_guard lock(heldMutex_);
        held_.emplace_back(call.connection(), reply);
        return true;
    }
    // On the service's thread, whose loop goes on taking calls meanwhile.
    QTimer::singleShot(delayMs, context, [connection = call.connection(), reply] { connection.send(reply); });
    return true;
}

void FakeReplyDelay::answerHeld()
{
    // Taken out under the lock and sent after it, so each held answer goes out once and the
    // service thread can hold new ones meanwhile. The delay setting is unchanged: later calls are
    // still held.
    std::vector<std::pair<QDBusConnection, QDBusMessage>> held;
    {
        std::lock_guard lock(heldMutex_);
        held.swap(held_);
    }
    for (auto& [connection, reply] : held) {
        connection.send(reply);
    }
}

int FakeReplyDelay::heldAnswers() const
{
    std::lock_guard lock(heldMutex_);
    return static_cast<int>(held_.size());
}

std::vector<FakeServiceCall> FakeScreenSaver::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<uint> FakeScreenSaver::activeCookies() const
{
    std::lock_guard lock(mutex_);
    return active_;
}

uint FakeScreenSaver::Inhibit(const QString& applicationName, const QString& reasonForInhibit)
{
    std::lock_guard lock(mutex_);
    calls_.push_back({QStringLiteral("Inhibit"), {applicationName, reasonForInhibit}});
    // The refusal is recorded as a call but uses up no cookie, and it is sent at once whatever the
    // delay. sendErrorReply() also marks the reply as delayed, so the 0 returned is not sent.
    if (refusing_) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("inhibiting is not allowed"));
        return 0;
    }
    const uint cookie = nextCookie_++;
    // The cookie counts as active from the call, not from the answer: if the reply for 7001 is
    // held back, 7001 is already listed and the next caller gets 7002.
    active_.push_back(cookie);
    (void)answerLate(this, *this, message().createReply(cookie));
    return cookie;
}

void FakeScreenSaver::UnInhibit(uint cookie)
{
    std::lock_guard lock(mutex_);
    calls_.push_back({QStringLiteral("UnInhibit"), {QString::number(cookie)}});
    const auto found = std::find(active_.begin(), active_.end(), cookie);
    // A cookie is good for one release: a second UnInhibit(7001) ends here with an error.
    if (found == active_.end()) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("unknown cookie"));
        return;
    }
    active_.erase(found);
    (void)answerLate(this, *this, message().createReply());
}

FakeLogind::~FakeLogind()
{
    for (int fd : readEnds_) {
        ::close(fd);
    }
}

std::vector<FakeServiceCall> FakeLogind::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

int FakeLogind::activeInhibitions() const
{
    std::lock_guard lock(mutex_);
    int active = 0;
    // Entries are never removed, so ended inhibitions are polled again on each call. With two
    // granted and one closed everywhere, one poll reports the hang-up and the result is 1. A reply
    // still held back keeps its descriptor open and counts as active.
    for (int fd : readEnds_) {
        // The read end reports end-of-file (readable, nothing to read) once no write end is open.
        pollfd entry{fd, POLLIN, 0};
        const bool closed = ::poll(&entry, 1, 0) == 1 && (entry.revents & (POLLHUP | POLLIN)) != 0;
        if (!closed) {
            ++active;
        }
    }
    return active;
}

QDBusUnixFileDescriptor FakeLogind::Inhibit(const QString& what, const QString& who, const QString& why,
                                            const QString& mode)
{
    std::lock_guard lock(mutex_);
    calls_.push_back({QStringLiteral("Inhibit"), {what, who, why, mode}});
    if (refusingBlock_ && mode == QLatin1String("block")) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Permission denied"));
        return {};
    }
    int ends[2] = {-1, -1};
    // Close-on-exec keeps a program started meanwhile from inheriting the write end and holding
    // the inhibition open.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return {};
    }
    readEnds_.push_back(ends[0]);
    // The original write end must be closed after this; left open here, the pipe would never
    // report end-of-file.
    QDBusUnixFileDescriptor descriptor(ends[1]); // keeps a copy of its own
    ::close(ends[1]);
    (void)answerLate(this, *this, message().createReply(QVariant::fromValue(descriptor)));
    return descriptor;
}

FakePowerServices::FakePowerServices(const QString& busAddress, bool withScreenSaver, bool withLogind)
    : connectionName_(QStringLiteral("fake-power-services-%1").arg(reinterpret_cast<quintptr>(this), 0, 16)),
      screenSaver_(std::make_unique<FakeScreenSaver>()),
      logind_(std::make_unique<FakeLogind>())
{
    thread_.start();
    screenSaver_->moveToThread(&thread_);
    logind_->moveToThread(&thread_);
    // Connect and register on the services' own thread, where their calls will be delivered.
    bool ok = false;
    // The blocking call lets the lambda use the constructor's locals by reference and makes `ok`
    // final before it is read. Each object is registered before its name, so a client that sees
    // the name finds the object.
    QMetaObject::invokeMethod(
        screenSaver_.get(),
        [&] {
            QDBusConnection bus = QDBusConnection::connectToBus(busAddress, connectionName_);
            ok = bus.isConnected();
            if (ok && withScreenSaver) {
                ok = bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), screenSaver_.get(),
                                        QDBusConnection::ExportAllSlots) &&
                     bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
            }
            if (ok && withLogind) {
                ok = bus.registerObject(QStringLiteral("/org/freedesktop/login1"), logind_.get(),
                                        QDBusConnection::ExportAllSlots) &&
                     bus.registerService(QStringLiteral("org.freedesktop.login1"));
            }
        },
        Qt::BlockingQueuedConnection);
    registered_ = ok;
}

bool FakePowerServices::announce(const QString& signal, bool start)
{
    QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                      QStringLiteral("org.freedesktop.login1.Manager"), signal);
    message << start;
    // Goes out on the connection that owns the logind name when that service was requested, so
    // receivers matching on the sender get it. The result says only that the message was queued,
    // not that anyone received it.
    return QDBusConnection(connectionName_).send(message);
}

FakePowerServices::~FakePowerServices()
{
    // Unregister before disconnecting: the connection is deleted later on Qt's bus thread, and
    // if it still knew the objects it would unhook itself from them after they are gone.
    QMetaObject::invokeMethod(
        screenSaver_.get(),
        [this] {
            QDBusConnection bus(connectionName_);
            bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
            bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
            bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
            bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
            QDBusConnection::disconnectFromBus(connectionName_);
        },
        Qt::BlockingQueuedConnection);
    // The thread must have ended before the members go: the services live on it, and a QThread may
    // not be destroyed while running.
    thread_.quit();
    thread_.wait();
}

} // namespace testsupport
