#include "platform/power/DBusPowerInhibitor.h"

#include "platform/core/PlatformLog.h"

#include <QDBusMessage>
#include <QDBusReply>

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

} // namespace

DBusPowerInhibitor::DBusPowerInhibitor() : DBusPowerInhibitor(Options{}) {}

DBusPowerInhibitor::DBusPowerInhibitor(Options options)
    : options_(std::move(options)),
      connectionPrefix_(QStringLiteral("kestrova-inhibitor-%1").arg(reinterpret_cast<quintptr>(this), 0, 16))
{
}

DBusPowerInhibitor::~DBusPowerInhibitor()
{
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
    QDBusConnection::disconnectFromBus(connectionPrefix_ + QStringLiteral("-session"));
    QDBusConnection::disconnectFromBus(connectionPrefix_ + QStringLiteral("-system"));
}

QDBusConnection DBusPowerInhibitor::openBus(const QString& address, QDBusConnection::BusType type, const QString& name)
{
    QDBusConnection existing(name);
    if (existing.isConnected()) {
        return existing;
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
    return openBus(options_.systemBusAddress, QDBusConnection::SystemBus,
                   connectionPrefix_ + QStringLiteral("-system"));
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
        const QDBusReply<uint> reply = bus.call(call, QDBus::Block, options_.replyTimeoutMs);
        if (reply.isValid()) {
            return ScreenSaverCookie{path, reply.value()};
        }
        log(PlatformLogLevel::Info, QStringLiteral("Sleep inhibitor: screen saver at %1 did not inhibit: %2")
                                        .arg(path, reply.error().message()));
        if (reply.error().type() == QDBusError::ServiceUnknown || reply.error().type() == QDBusError::NoReply ||
            reply.error().type() == QDBusError::Timeout) {
            break; // nobody there, or nobody answering: the other path will not do better
        }
    }
    return std::nullopt;
}

std::optional<QDBusUnixFileDescriptor> DBusPowerInhibitor::inhibitLogind(const QString& applicationName,
                                                                         const QString& reason)
{
    QDBusConnection bus = systemBus();
    if (!bus.isConnected()) {
        log(PlatformLogLevel::Info,
            QStringLiteral("Sleep inhibitor: no system bus (%1)").arg(bus.lastError().message()));
        return std::nullopt;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("idle") << applicationName << reason << QStringLiteral("block");
    const QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(call, QDBus::Block, options_.replyTimeoutMs);
    if (!reply.isValid() || !reply.value().isValid()) {
        log(PlatformLogLevel::Info,
            QStringLiteral("Sleep inhibitor: logind did not inhibit: %1").arg(reply.error().message()));
        return std::nullopt;
    }
    return reply.value();
}

std::optional<PowerInhibitor::Handle> DBusPowerInhibitor::inhibit(const QString& applicationName, const QString& reason)
{
    std::lock_guard lock(mutex_);
    std::optional<Inhibition> inhibition;
    if (auto cookie = inhibitScreenSaver(applicationName, reason)) {
        inhibition = std::move(*cookie);
    } else if (auto descriptor = inhibitLogind(applicationName, reason)) {
        inhibition = std::move(*descriptor);
    }
    if (!inhibition) {
        log(PlatformLogLevel::Error,
            QStringLiteral("Sleep inhibitor: no screen saver or logind answered; the display may sleep"));
        return std::nullopt;
    }
    const Handle handle = nextHandle_++;
    held_.emplace(handle, std::move(*inhibition));
    return handle;
}

bool DBusPowerInhibitor::release(Handle handle)
{
    std::lock_guard lock(mutex_);
    const auto found = held_.find(handle);
    if (found == held_.end()) {
        return false;
    }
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
    // The logind inhibition ends when the last copy of its descriptor is closed, which happens
    // as `inhibition` goes out of scope here.
    return true;
}

} // namespace platform
