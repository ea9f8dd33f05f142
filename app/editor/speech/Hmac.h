#pragma once

#include <QByteArray>

namespace app {

// Keyed-hash message authentication codes (RFC 2104) as the speech services
// sign and identify with. Stateless and thread-safe.
QByteArray hmacSha1(const QByteArray& key, const QByteArray& message);
QByteArray hmacSha256(const QByteArray& key, const QByteArray& message);

} // namespace app
