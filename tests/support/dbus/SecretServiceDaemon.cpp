/*
 * Runs gnome-keyring-daemon on a given bus, cut off from the user's own session by its
 * environment. start() feeds it a random password and then asks for the default collection until
 * the login keyring is named. The other methods act on that process by signals, or on its service
 * over one probe connection that lasts until the destructor. Stopping first thaws the process, so
 * pause() needs no matching resume() before the end.
 */
#include "support/dbus/SecretServiceDaemon.h"

#include "support/daemon/TestDaemon.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

#include <csignal>

namespace testsupport {

namespace {

// Applied separately to the launch, to writing the password and to the wait for the collection, so
// start() can take longer than 15 s in all.
constexpr int kStartTimeoutMs = 15000;
constexpr char kServicePath[] = "/org/freedesktop/secrets";
constexpr char kServiceInterface[] = "org.freedesktop.Secret.Service";

// A connection of our own to the bus, under a name no other test code uses.
QDBusConnection busConnection(const QString& address)
{
    // The name is fixed, so later calls get the first connection back until the destructor
    // disconnects it.
    return QDBusConnection::connectToBus(address, QStringLiteral("kestrova-secret-service-probe"));
}

} // namespace

SecretServiceDaemon::SecretServiceDaemon(QString busAddress)
    : busAddress_(std::move(busAddress)),
      // A short folder: the daemon's control socket lives here.
      dir_(std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/kring-XXXXXX")))
{
}

SecretServiceDaemon::~SecretServiceDaemon()
{
    stop();
    QDBusConnection::disconnectFromBus(QStringLiteral("kestrova-secret-service-probe"));
}

bool SecretServiceDaemon::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty();
}

bool SecretServiceDaemon::start(QString* error)
{
    // Collects the daemon's output before stop() destroys the process object.
    auto fail = [&](const QString& reason) {
        if (error != nullptr) {
            *error =
                reason + QStringLiteral("\n") + QString::fromLocal8Bit(process_ ? process_->readAll() : QByteArray());
        }
        stop();
        return false;
    };
    // Starts from the test's own environment, so XDG_DATA_HOME passes through and decides where
    // the keyrings are kept.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
    const QString runtime = dir_->path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    // A runtime folder is meant to be open to its owner alone, mode 0700. Having one of its own
    // keeps the daemon away from the real session's sockets.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // No desktop around it: nothing may try to show a prompt window.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));

    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(environment);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    endWithTestProcess(*process_);
    // --unlock reads the keyring password from standard input: the "login" keyring is made with it
    // when it does not exist yet, and unlocked.
    process_->start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets"),
                     QStringLiteral("--control-directory=") + dir_->path() + QStringLiteral("/control")});
    if (!process_->waitForStarted(kStartTimeoutMs)) {
        return fail(QStringLiteral("gnome-keyring-daemon did not start: ") + process_->errorString());
    }
    // Written out now: no event loop runs here to do it later, and the daemon reads until the end of its input.
    process_->write(QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    process_->waitForBytesWritten(kStartTimeoutMs);
    // The end of input completes the password, so this must follow the write.
    process_->closeWriteChannel();

    // Ready once the service owns its name and names a default collection.
    QDBusConnection bus = busConnection(busAddress_);
    QString lastAnswer;
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        if (process_->state() != QProcess::Running) {
            return fail(QStringLiteral("gnome-keyring-daemon ended at its start"));
        }
        if (bus.isConnected()) {
            QDBusInterface service(QLatin1String(kServiceName), QLatin1String(kServicePath),
                                   QLatin1String(kServiceInterface), bus);
            const QDBusReply<QDBusObjectPath> alias =
                service.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
            // A valid reply is not enough: the service answers "/" while no collection has the
            // alias. That answer is kept for the error text and the question is asked again after
            // 50 ms.
            if (alias.isValid() && alias.value().path() == QLatin1String(kLoginCollection)) {
                return true;
            }
            lastAnswer = alias.isValid() ? alias.value().path() : alias.error().message();
        } else {
            lastAnswer = bus.lastError().message();
        }
        QThread::msleep(50);
    }
    return fail(
        QStringLiteral("the Secret Service named no default collection in time (last answer: %1)").arg(lastAnswer));
}

void SecretServiceDaemon::stop()
{
    if (!process_) {
        return;
    }
    resume(); // a frozen daemon would not hear the request to end
    stopDaemon(*process_, 5000);
    process_.reset();
}

// The state check comes first for a reason: processId() is 0 for a process that is not running,
// and kill(0, SIGSTOP) would freeze the test's own process group.
bool SecretServiceDaemon::pause()
{
    return process_ && process_->state() == QProcess::Running &&
           ::kill(static_cast<pid_t>(process_->processId()), SIGSTOP) == 0;
}

void SecretServiceDaemon::resume()
{
    // Continuing a daemon that is not frozen has no effect, so stop() can call this every time.
    if (process_ && process_->state() == QProcess::Running) {
        ::kill(static_cast<pid_t>(process_->processId()), SIGCONT);
    }
}

// Nothing in this class unlocks the keyring again, as the password from start() is not kept.
bool SecretServiceDaemon::lockDefaultCollection(QString* error)
{
    QDBusInterface service(QLatin1String(kServiceName), QLatin1String(kServicePath), QLatin1String(kServiceInterface),
                           busConnection(busAddress_));
    const QDBusMessage reply =
        service.call(QStringLiteral("Lock"),
                     QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(QLatin1String(kLoginCollection))}));
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (error != nullptr) {
            *error = reply.errorMessage();
        }
        return false;
    }
    // A reply without an error does not prove the lock, since the service may ask for a prompt
    // instead, so the state is read back. If it is still unlocked the result is false and `error`
    // stays untouched.
    return defaultCollectionLocked();
}

bool SecretServiceDaemon::defaultCollectionLocked()
{
    QDBusInterface collection(QLatin1String(kServiceName), QLatin1String(kLoginCollection),
                              QStringLiteral("org.freedesktop.Secret.Collection"), busConnection(busAddress_));
    // A property that cannot be read gives an invalid value, which converts to false, the same as
    // unlocked.
    return collection.property("Locked").toBool();
}

} // namespace testsupport
