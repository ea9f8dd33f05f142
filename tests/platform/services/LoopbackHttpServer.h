#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QUrl>

// A minimal HTTP/1.1 server on 127.0.0.1 for tests: it records every request
// and answers each with the status and body set beforehand. Runs on the
// thread that made it, through its event loop.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray target;                    // path and query
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };

    LoopbackHttpServer();

    QUrl url(const QString& path = QStringLiteral("/")) const;
    void setResponse(int status, const QByteArray& body);

    QList<Request> requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QList<Request> m_requests;
    int m_status = 200;
    QByteArray m_body;
};
