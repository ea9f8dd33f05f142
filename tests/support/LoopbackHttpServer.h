#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <utility>

class QTcpSocket;

namespace vdtest {

// A minimal HTTP/1.1 server on 127.0.0.1 for request tests: it records every
// request and answers each with the status and body set beforehand (200 and
// an empty body unless told; a path may have replies of its own), or, while
// silent, never answers, so clients run into their time-outs. One request
// per connection.
//
// Runs on the thread that made it, through that thread's event loop: a
// client that blocks must run on another thread. Not thread-safe.
class LoopbackHttpServer : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray target;                    // path and query
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };

    LoopbackHttpServer();

    // The address of `path` on this server.
    QUrl url(const QString& path = QStringLiteral("/")) const;
    void setResponse(int status, const QByteArray& body);
    // Answers the requests for `path` (the target without its query) with
    // these replies in turn, the last one again and again; other paths get
    // the response above.
    void setResponses(const QByteArray& path, const QList<std::pair<int, QByteArray>>& replies);
    void setSilent(bool silent) { m_silent = silent; }

    QList<Request> requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QList<Request> m_requests;
    int m_status = 200;
    QByteArray m_body;
    QMap<QByteArray, QList<std::pair<int, QByteArray>>> m_pathReplies;
    bool m_silent = false;
};

} // namespace vdtest
