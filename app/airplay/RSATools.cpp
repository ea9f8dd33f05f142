#include "app/airplay/RSATools.h"

#include "app/airplay/AirplayLogging.h"
#include "app/airplay/crypto/ReceiverKeyFile.h"

namespace app {

RSATools::RSATools()
{
    const QByteArray pem = ReceiverKeyFile::pemText();
    if (!pem.isEmpty())
        m_rsakey.reset(rsakey_load_pem(pem.constData()));
    if (!m_rsakey)
        qCWarning(lcAirplay) << "No RSA key could be read or made at" << ReceiverKeyFile::path();
}

} // namespace app
