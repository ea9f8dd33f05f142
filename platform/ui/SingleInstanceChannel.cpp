#include "platform/ui/SingleInstanceChannel.h"

#include "platform/foundation/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSingleInstance, "vd.ui.instance")

namespace platform {

namespace {

constexpr qint64 kMaxRequestBytes = 64 * 1024;
// A peer that connects and then says nothing is dropped after this long.
constexpr int kPeerTimeoutMs = 5000;
const QByteArray kAcknowledgement = QByteArrayLiteral("ok\n");

bool peerIsThisUser(const QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

} // namespace

QString SingleInstanceChannel::defaultSocketPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = userFolder(UserFolder::UserTemporary);
    return QDir(folder).filePath(QStringLiteral("vidlark-dedudo.instance"));
}

SingleInstanceChannel::SingleInstanceChannel(const QString& socketPath, QObject* parent)
    : QObject(parent), m_socketPath(socketPath)
{}

SingleInstanceChannel::~SingleInstanceChannel() = default;

bool SingleInstanceChannel::sendToRunningInstance(const ServiceRequest& request, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(request.toWire());
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < kAcknowledgement.size()) {
        if (!socket.waitForReadyRead(timeoutMs))
            break;
        answer += socket.readAll();
    }
    socket.disconnectFromServer();
    return answer == kAcknowledgement;
}

SingleInstanceChannel::ListenResult SingleInstanceChannel::listen()
{
    if (isListening())
        return ListenResult::Listening;
    // No socket options: with them Qt binds elsewhere and renames the socket
    // into place, which would silently take the path from a running instance.
    // The runtime folder is the owner's alone; the socket is narrowed below.
    auto server = std::make_unique<QLocalServer>();
    if (!server->listen(m_socketPath)) {
        if (server->serverError() != QAbstractSocket::AddressInUseError) {
            qCWarning(lcSingleInstance) << "cannot listen on" << m_socketPath << server->errorString();
            return ListenResult::Failed;
        }
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(1000)) {
            probe.abort();
            return ListenResult::AnotherInstance;
        }
        QLocalServer::removeServer(m_socketPath);
        if (!server->listen(m_socketPath)) {
            qCWarning(lcSingleInstance) << "cannot listen on" << m_socketPath << server->errorString();
            return ListenResult::Failed;
        }
    }
    QFile::setPermissions(m_socketPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    connect(server.get(), &QLocalServer::newConnection, this, &SingleInstanceChannel::acceptConnection);
    m_server = std::move(server);
    return ListenResult::Listening;
}

bool SingleInstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstanceChannel::acceptConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            qCWarning(lcSingleInstance) << "dropped a connection of another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QTimer::singleShot(kPeerTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void SingleInstanceChannel::readRequest(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequestBytes) {
            socket->abort();
            socket->deleteLater();
        }
        return;
    }
    const QByteArray line = socket->readLine(kMaxRequestBytes + 1);
    const std::optional<ServiceRequest> request = ServiceRequest::fromWire(line);
    if (!request) {
        qCWarning(lcSingleInstance) << "dropped a request that is not understood";
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->write(kAcknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    emit requestReceived(*request);
}

} // namespace platform
