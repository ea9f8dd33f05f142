#pragma once

#include "app/airplay/PairingRecord.h"
#include "app/airplay/ReceiverIdentity.h"

#include <QByteArray>

namespace app {

// The two pairing exchanges of a control connection, on its record.
//
// pair-setup hands the sender the receiver's identity and keeps a 32-byte
// body as the sender's Ed25519 key. pair-verify is two stages: the first
// (body byte 0 is 1) agrees an X25519 secret and answers the receiver's
// X25519 key with its signature under a counter-mode stream keyed from that
// secret; the second (any other byte 0) checks the sender's signature,
// decrypted with the same stream where the first stage left it.
namespace Pairing {

// Bytes of a pair-verify body: byte 0 the stage, 1-3 unread, then two
// 32-byte halves.
inline constexpr int kPairVerifyBodySize = 68;

// The reply body of pair-setup: the identity's public key.
QByteArray pairSetup(pair_data_s& record, const ReceiverIdentity& identity, const QByteArray& body);

struct PairVerifyReply
{
    // The first stage's 96 bytes: the receiver's X25519 key, its encrypted
    // signature. Empty for the second stage.
    QByteArray body;
    // The sender is not to be trusted: a body too short to hold both halves,
    // a second stage whose signature fails, a first stage without randomness.
    // The reply then says "Connection: close" and the receiver closes.
    bool refused = false;
};
PairVerifyReply pairVerify(pair_data_s& record, const QByteArray& body);

} // namespace Pairing

} // namespace app
