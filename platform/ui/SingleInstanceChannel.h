#pragma once

#include "platform/ui/ServiceRequest.h"

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace platform {

// Keeps the program to one instance per user. The first start listens on a
// local socket; a later start hands its request (see ServiceRequest) to it
// and ends. The socket lives in the user's runtime folder ($XDG_RUNTIME_DIR,
// else the user's private temporary folder), is reachable by its owner only,
// and every connection's peer must run as the same user. A request is one
// line of at most 64 KiB; the listener answers "ok" to a request it
// understood and drops anything else.
//
// Main thread only (the listener runs on the event loop; sending waits for
// the answer, at most the given time).
class SingleInstanceChannel : public QObject
{
    Q_OBJECT

public:
    enum class ListenResult {
        Listening,       // this instance now takes the requests
        AnotherInstance, // an instance that answers holds the socket
        Failed,          // the socket could not be made
    };

    static QString defaultSocketPath();

    explicit SingleInstanceChannel(const QString& socketPath = defaultSocketPath(),
                                   QObject* parent = nullptr);
    ~SingleInstanceChannel() override;

    QString socketPath() const { return m_socketPath; }

    // Hands the request to the running instance; true once it has answered
    // that it took it. False when no instance listens or it did not answer
    // within `timeoutMs`.
    bool sendToRunningInstance(const ServiceRequest& request, int timeoutMs = 3000) const;

    // Starts listening. A socket file that no instance answers on is left
    // over from a crash and is replaced.
    ListenResult listen();
    bool isListening() const;

signals:
    // A request of another start, emitted once it has been acknowledged.
    void requestReceived(const platform::ServiceRequest& request);

private:
    void acceptConnection();
    void readRequest(QLocalSocket* socket);

    QString m_socketPath;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace platform
