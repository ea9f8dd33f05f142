#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace platform::net {

// One DNS-SD service as the local network should see it: an instance name
// chosen by the user or the program, a service type ("_http._tcp"), the TCP
// or UDP port, and the TXT set, key to value. A key holds printable ASCII
// without "="; DNS-SD keeps no order among the TXT entries.
struct ServiceAdvertisement
{
    QString name;
    QString type;
    quint16 port = 0;
    QMap<QString, QByteArray> txt;

    bool operator==(const ServiceAdvertisement&) const = default;
};

} // namespace platform::net
