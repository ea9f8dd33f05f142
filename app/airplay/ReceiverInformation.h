#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QVariantMap>

namespace app {

// What GET /info tells a sender about this receiver: its identity key, its
// hardware address, what it plays and the one display it offers, of
// `videoSize` (the fraction cut off).
QVariantMap receiverInformation(const QByteArray& identityPublicKey, const QByteArray& hardwareAddress,
                                const QSizeF& videoSize);

} // namespace app
