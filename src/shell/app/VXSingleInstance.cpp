/*
 * Lets a later start of the program hand over to the running one through a local socket.
 * handOverToRunningInstance() first tries to send the reopen message as a client; if that fails,
 * listen() makes this process the server that later starts reach. Messages arrive through signals,
 * so answering them needs a running event loop, and a matching one runs the reopen_ callback.
 */
#include "shell/app/VXSingleInstance.h"

#include "foundation/log/VXLogger.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

#include <sys/un.h>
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
    // The user id keeps the sockets of different users apart when the folder is a shared one such
    // as /tmp.
    const QString name = QStringLiteral("/kestrova-%1.socket").arg(::getuid());
    // The runtime folder (the user's own), else the temporary folder, else /tmp: a folder whose
    // path leaves no room for the name in a socket address (a long TMPDIR) is passed over, since
    // nothing could listen there.
    const QString folders[] = {QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), QDir::tempPath()};
    for (const QString& folder : folders) {
        if (!folder.isEmpty() && fitsSocketAddress(folder + name)) {
            return folder + name;
        }
    }
    return QStringLiteral("/tmp") + name;
}

// Counts encoded bytes, not characters: with Linux's 108-byte sun_path, a path of 107 bytes fits
// and one of 108 does not.
bool VXSingleInstance::fitsSocketAddress(const QString& path)
{
    // The address holds the path and its terminating zero.
    return static_cast<std::size_t>(QFile::encodeName(path).size()) < sizeof(sockaddr_un::sun_path);
}

bool VXSingleInstance::isListening() const
{
    return server_ && server_->isListening();
}

bool VXSingleInstance::handOverToRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    // Connecting and writing each wait up to 500 ms, so a start can be held for about a second
    // before it goes on by itself.
    if (socket.waitForConnected(kHandOverTimeoutMs)) {
        socket.write(kReopenMessage);
        const bool sent = socket.waitForBytesWritten(kHandOverTimeoutMs);
        socket.disconnectFromServer();
        if (sent) {
            VX_LOG_INFO("the program is already running: its window is brought forward");
            return true;
        }
    }
    // The result is false even if listening fails; isListening() tells the two cases apart.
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
                // Checked before looking for a line, so a sender that never ends its line cannot
                // grow the buffer: 64 waiting bytes pass, 65 drop the connection.
                if (guard->bytesAvailable() > kMaxMessageLength) {
                    guard->abort();
                    return;
                }
                // A message may arrive in pieces; what has come stays buffered until a later
                // readyRead completes the line.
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
