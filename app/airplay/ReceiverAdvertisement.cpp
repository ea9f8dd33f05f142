#include "app/airplay/ReceiverAdvertisement.h"

#include "app/airplay/HexBytes.h"

namespace app {

ReceiverAdvertisement::TxtRecord ReceiverAdvertisement::raopTxtRecord(const QByteArray& identityPublicKey)
{
    return {
        {QStringLiteral("txtvers"), QByteArrayLiteral("1")},
        {QStringLiteral("ch"), QByteArrayLiteral("2")},
        {QStringLiteral("cn"), QByteArrayLiteral("0,1,3")},
        {QStringLiteral("et"), QByteArrayLiteral("0,3,5")},
        {QStringLiteral("sv"), QByteArrayLiteral("false")},
        {QStringLiteral("da"), QByteArrayLiteral("true")},
        {QStringLiteral("sr"), QByteArrayLiteral("44100")},
        {QStringLiteral("ss"), QByteArrayLiteral("16")},
        {QStringLiteral("pw"), QByteArrayLiteral("false")},
        {QStringLiteral("vn"), QByteArrayLiteral("3")},
        {QStringLiteral("tp"), QByteArrayLiteral("UDP")},
        {QStringLiteral("md"), QByteArrayLiteral("0,1,2")},
        {QStringLiteral("vs"), kSourceVersion.toLatin1()},
        {QStringLiteral("sm"), QByteArrayLiteral("false")},
        {QStringLiteral("ek"), QByteArrayLiteral("1")},
        {QStringLiteral("sf"), QByteArrayLiteral("0x4")},
        {QStringLiteral("am"), kModel.toLatin1()},
        {QStringLiteral("pk"), hex_encode_lower(identityPublicKey)},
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
        {QStringLiteral("rmodel"), QByteArrayLiteral("Mac1,0")},
        {QStringLiteral("srcvers"), kSourceVersion.toLatin1()},
        {QStringLiteral("features"), QByteArrayLiteral("0x5A7FFFF7,0x1E")},
        {QStringLiteral("deviceid"), QByteArray(address)},
        {QStringLiteral("model"), kModel.toLatin1()},
        {QStringLiteral("flags"), QByteArrayLiteral("0x4")},
        {QStringLiteral("pk"), hex_encode_lower(identityPublicKey)},
        {QStringLiteral("pi"), kPairingIdentifier.toLatin1()},
        {QStringLiteral("vv"), QByteArrayLiteral("1")},
    };
}

} // namespace app
