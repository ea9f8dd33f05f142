#pragma once

#include "app/airplay/PairingRecord.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace app {

// Where a SETUP's "ekey" gives up the 16-byte AES session key. Senders wrap
// it with a scheme this receiver does not have, so by default no key comes
// out and their streams are refused. For tests and for senders of one's own
// there is one documented way: the user default kTestKeyWrapKey holds a
// key-encryption key in hex (16, 24 or 32 bytes), and "ekey" is then the
// session key wrapped with it by AES key wrap (RFC 3394).
//
// Stateless; any thread.
class SessionKeyUnwrapper
{
public:
    static inline const QString kTestKeyWrapKey = QStringLiteral("AirPlayTestKeyWrapKey");

    virtual ~SessionKeyUnwrapper() = default;
    // The session key "ekey" carries, none when this unwrapper cannot get it.
    virtual std::optional<pair_data_s::Key16> sessionKey(const QByteArray& ekey) const = 0;

    // The unwrapper the user's defaults ask for, read now: the test key's
    // when kTestKeyWrapKey holds a usable key, else one that yields none. An
    // unusable value is ignored with a log line that never shows it.
    static std::unique_ptr<SessionKeyUnwrapper> fromUserDefaults();
};

} // namespace app
