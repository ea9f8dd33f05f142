#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <ostream>

namespace vdtest {

// A TCP socket that listens: its local address (any address is 0.0.0.0 or
// ::) and port.
struct ListeningSocket
{
    QHostAddress address;
    quint16 port = 0;

    bool operator==(const ListeningSocket&) const = default;
    // "0.0.0.0:5001", "[::]:5001".
    QString text() const;
};

inline void PrintTo(const ListeningSocket& socket, std::ostream* out)
{
    *out << socket.text().toStdString();
}

// The TCP sockets listening in the calling program's network namespace, of
// every process there (the kernel's tables /proc/net/tcp and /proc/net/tcp6),
// ordered by port, IPv4 before IPv6. In a network test's own namespace
// (vdtest::NetworkTest) these are exactly the test's and its children's.
QList<ListeningSocket> listeningTcpSockets();
// Every UDP socket there, bound or connected, by its local address and
// port, in the same order.
QList<ListeningSocket> udpSockets();

} // namespace vdtest
