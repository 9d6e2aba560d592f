#include "shell/app/VXSingleInstance.h"

#include "foundation/log/VXLogger.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

#include <unistd.h>

namespace {

constexpr int kHandOverTimeoutMs = 500;
constexpr qint64 kMaxMessageLength = 64;

} // namespace

VXSingleInstance::VXSingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(socketPath.isEmpty() ? defaultSocketPath() : std::move(socketPath))
{
}

VXSingleInstance::~VXSingleInstance() = default;

QString VXSingleInstance::defaultSocketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder + QStringLiteral("/kestrova-%1.socket").arg(::getuid());
}

bool VXSingleInstance::isListening() const
{
    return server_ && server_->isListening();
}

bool VXSingleInstance::handOverToRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(kHandOverTimeoutMs)) {
        socket.write(kReopenMessage);
        const bool sent = socket.waitForBytesWritten(kHandOverTimeoutMs);
        socket.disconnectFromServer();
        if (sent) {
            VX_LOG_INFO("the program is already running: its window is brought forward");
            return true;
        }
    }
    listen();
    return false;
}

void VXSingleInstance::listen()
{
    // Nobody answered: a socket file left behind by a program that ended is removed.
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        VX_LOG_ERROR("single start: cannot listen on the local socket: %s", qUtf8Printable(server_->errorString()));
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* connection = server_->nextPendingConnection()) {
            connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
            QPointer<QLocalSocket> guard(connection);
            connect(connection, &QLocalSocket::readyRead, this, [this, guard] {
                if (!guard) {
                    return;
                }
                if (guard->bytesAvailable() > kMaxMessageLength) {
                    guard->abort();
                    return;
                }
                if (!guard->canReadLine()) {
                    return;
                }
                const QByteArray line = guard->readLine(kMaxMessageLength);
                if (line == kReopenMessage && reopen_) {
                    reopen_();
                }
                guard->disconnectFromServer();
            });
        }
    });
}
