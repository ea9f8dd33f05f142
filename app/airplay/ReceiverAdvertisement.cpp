#include "app/airplay/ReceiverAdvertisement.h"

#include "app/airplay/HexBytes.h"

namespace app {

ReceiverAdvertisement::TxtRecord ReceiverAdvertisement::raopTxtRecord(const QByteArray& identityPublicKey)
{
    return {
        {QStringLiteral("txtvers"), QStringLiteral("1")},
        {QStringLiteral("ch"), QStringLiteral("2")},
        {QStringLiteral("cn"), QStringLiteral("0,1,3")},
        {QStringLiteral("et"), QStringLiteral("0,3,5")},
        {QStringLiteral("sv"), QStringLiteral("false")},
        {QStringLiteral("da"), QStringLiteral("true")},
        {QStringLiteral("sr"), QStringLiteral("44100")},
        {QStringLiteral("ss"), QStringLiteral("16")},
        {QStringLiteral("pw"), QStringLiteral("false")},
        {QStringLiteral("vn"), QStringLiteral("3")},
        {QStringLiteral("tp"), QStringLiteral("UDP")},
        {QStringLiteral("md"), QStringLiteral("0,1,2")},
        {QStringLiteral("vs"), kSourceVersion},
        {QStringLiteral("sm"), QStringLiteral("false")},
        {QStringLiteral("ek"), QStringLiteral("1")},
        {QStringLiteral("sf"), QStringLiteral("0x4")},
        {QStringLiteral("am"), kModel},
        {QStringLiteral("pk"), QString::fromLatin1(hex_encode_lower(identityPublicKey))},
    };
}

ReceiverAdvertisement::TxtRecord ReceiverAdvertisement::airplayTxtRecord(const QByteArray& identityPublicKey,
                                                                          const QByteArray& hardwareAddress)
{
    char address[18];
    if (hex_colon_lower(address, sizeof address, reinterpret_cast<const std::uint8_t*>(hardwareAddress.constData()),
                        std::size_t(hardwareAddress.size())) < 0)
        address[0] = '\0';
    return {
        {QStringLiteral("rmodel"), QStringLiteral("Mac1,0")},
        {QStringLiteral("srcvers"), kSourceVersion},
        {QStringLiteral("features"), QStringLiteral("0x5A7FFFF7,0x1E")},
        {QStringLiteral("deviceid"), QString::fromLatin1(address)},
        {QStringLiteral("model"), kModel},
        {QStringLiteral("flags"), QStringLiteral("0x4")},
        {QStringLiteral("pk"), QString::fromLatin1(hex_encode_lower(identityPublicKey))},
        {QStringLiteral("pi"), kPairingIdentifier},
        {QStringLiteral("vv"), QStringLiteral("1")},
    };
}

} // namespace app
