#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace app {

// How the receiver announces itself on the local network: two DNS-SD
// services on the listener's port, each with a fixed TXT set that carries
// the identity key and, for "_airplay._tcp", the hardware address.
struct ReceiverAdvertisement
{
    using TxtRecord = QMap<QString, QByteArray>;

    static inline const QString kRaopType = QStringLiteral("_raop._tcp");
    static inline const QString kAirplayType = QStringLiteral("_airplay._tcp");
    static inline const QString kModel = QStringLiteral("AppleTV3,2");
    static inline const QString kSourceVersion = QStringLiteral("220.68");
    static inline const QString kPairingIdentifier = QStringLiteral("b08f5a79-db29-4384-b456-a4784d9e6055");

    // `identityPublicKey`: 32 bytes; `hardwareAddress`: 6 bytes.
    static TxtRecord raopTxtRecord(const QByteArray& identityPublicKey);
    static TxtRecord airplayTxtRecord(const QByteArray& identityPublicKey, const QByteArray& hardwareAddress);
};

} // namespace app
