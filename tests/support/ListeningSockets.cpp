#include "support/ListeningSockets.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace vdtest {

namespace {

// The state column's value for a listening socket (TCP_LISTEN).
constexpr int kListenState = 0x0A;

// The kernel prints an address as its 32-bit words in the machine's byte
// order, each as 8 hex digits; the words' bytes in memory are the address.
QHostAddress addressFromKernelText(const QByteArray& text)
{
    std::array<quint8, 16> bytes {};
    const qsizetype words = text.size() / 8;
    if ((words != 1 && words != 4) || text.size() % 8)
        return {};
    for (qsizetype word = 0; word < words; ++word) {
        bool ok = false;
        const quint32 value = text.mid(word * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return {};
        std::memcpy(bytes.data() + word * 4, &value, 4);
    }
    if (words == 1) {
        quint32 networkOrder;
        std::memcpy(&networkOrder, bytes.data(), 4);
        return QHostAddress(qFromBigEndian(networkOrder));
    }
    return QHostAddress(bytes.data());
}

// The sockets of a /proc/net table in the given state, or of every state
// for 0.
void appendSockets(const QString& table, int state, QList<ListeningSocket>& sockets)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Read whole: the kernel writes the table a page at a time, and a line
    // reader that asks the file whether it has ended can stop at a page's
    // end when tens of thousands of sockets are listed.
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty())
        lines.removeFirst(); // the column heads
    for (const QByteArray& line : std::as_const(lines)) {
        // "sl local_address rem_address st ...", the local address "ADDR:PORT".
        const QList<QByteArray> columns = line.simplified().split(' ');
        if (columns.size() < 4 || (state != 0 && columns[3].toInt(nullptr, 16) != state))
            continue;
        const QList<QByteArray> local = columns[1].split(':');
        if (local.size() != 2)
            continue;
        sockets.append({addressFromKernelText(local[0]), quint16(local[1].toUInt(nullptr, 16))});
    }
}

QList<ListeningSocket> socketsOf(const QString& protocol, int state)
{
    QList<ListeningSocket> sockets;
    appendSockets(QStringLiteral("/proc/net/") + protocol, state, sockets);
    appendSockets(QStringLiteral("/proc/net/") + protocol + QLatin1Char('6'), state, sockets);
    std::stable_sort(sockets.begin(), sockets.end(),
                     [](const ListeningSocket& a, const ListeningSocket& b) { return a.port < b.port; });
    return sockets;
}

} // namespace

QString ListeningSocket::text() const
{
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(address.toString())
                             : address.toString();
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

QList<ListeningSocket> listeningTcpSockets()
{
    return socketsOf(QStringLiteral("tcp"), kListenState);
}

QList<ListeningSocket> udpSockets()
{
    return socketsOf(QStringLiteral("udp"), 0);
}

} // namespace vdtest
