#include "app/airplay/RSATools.h"

#include "app/airplay/AirplayLogging.h"
#include "app/airplay/crypto/ReceiverKeyFile.h"
#include "app/airplay/crypto/RsaKey.h"

namespace app {

void RSATools::RsaKeyDeleter::operator()(rsakey_s* key) const
{
    rsakey_destroy(key);
}

RSATools::RSATools() = default;

RSATools::~RSATools() = default;

rsakey_s* RSATools::rsakey() const
{
    if (m_rsakeyLoaded)
        return m_rsakey.get();
    m_rsakeyLoaded = true;
    const QByteArray pem = ReceiverKeyFile::pemText();
    if (!pem.isEmpty())
        m_rsakey.reset(rsakey_load_pem(pem.constData()));
    if (!m_rsakey)
        qCWarning(lcAirplay) << "No RSA key could be read or made at" << ReceiverKeyFile::path();
    return m_rsakey.get();
}

} // namespace app
