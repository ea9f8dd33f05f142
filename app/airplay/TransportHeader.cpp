#include "app/airplay/TransportHeader.h"

#include "app/airplay/ReceivedMessage.h"

#include <QStringList>

namespace app {

TransportHeader TransportHeader::parse(const QString& header)
{
    TransportHeader transport;
    transport.isTcp = header.contains(QLatin1String("RTP/AVP/TCP"));
    for (const QString& parameter : header.split(QLatin1Char(';'))) {
        const QStringList parts = parameter.split(QLatin1Char('='));
        if (parts.size() != 2)
            continue;
        const QString name = parts.at(0).trimmed();
        // Ports are 16 bits, as the senders write them.
        const auto port = quint16(ReceivedMessage::integerValue(parts.at(1)));
        if (name == QLatin1String("timing_port"))
            transport.timingPort = port;
        else if (name == QLatin1String("control_port"))
            transport.controlPort = port;
    }
    return transport;
}

} // namespace app
