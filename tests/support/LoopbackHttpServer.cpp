#include "support/LoopbackHttpServer.h"

#include <QTcpSocket>

namespace vdtest {

LoopbackHttpServer::LoopbackHttpServer()
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl LoopbackHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LoopbackHttpServer::setResponse(int status, const QByteArray& body)
{
    m_status = status;
    m_body = body;
}

void LoopbackHttpServer::setResponses(const QByteArray& path, const QList<std::pair<int, QByteArray>>& replies)
{
    m_pathReplies.insert(path, replies);
}

void LoopbackHttpServer::serve(QTcpSocket* socket)
{
    // Wait for the whole request: the head, then Content-Length bytes.
    const QByteArray buffered = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffered);
    const qsizetype headEnd = buffered.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffered.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (buffered.size() - headEnd - 4 < length)
        return;
    request.body = buffered.mid(headEnd + 4, length);
    socket->setProperty("buffer", QByteArray());
    m_requests.append(request);
    if (m_silent)
        return;

    std::pair<int, QByteArray> reply{m_status, m_body};
    const QByteArray path = request.target.split('?').constFirst();
    if (auto replies = m_pathReplies.find(path); replies != m_pathReplies.end() && !replies->isEmpty())
        reply = replies->size() > 1 ? replies->takeFirst() : replies->first();
    socket->write("HTTP/1.1 " + QByteArray::number(reply.first) + " X\r\nContent-Type: application/json\r\n" +
                  "Content-Length: " + QByteArray::number(reply.second.size()) + "\r\nConnection: close\r\n\r\n" +
                  reply.second);
    socket->disconnectFromHost();
}

} // namespace vdtest
