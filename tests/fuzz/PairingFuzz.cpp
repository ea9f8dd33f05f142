// Pair-setup and pair-verify bodies, in any order on one record, as one
// connection may send them.

#include "app/airplay/Pairing.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::optional<app::ReceiverIdentity> identity = app::ReceiverIdentity::fromSystemRandom();
    if (!identity)
        return 0;
    app::pair_data_s record;
    // Bodies are cut at every byte 0xFE; a leading 'S' makes one pair-setup.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& body : bytes.split('\xfe')) {
        if (body.startsWith('S')) {
            if (app::Pairing::pairSetup(record, *identity, body.mid(1)).size() != 32)
                std::abort();
            continue;
        }
        const app::Pairing::PairVerifyReply reply = app::Pairing::pairVerify(record, body);
        // Only an accepted first stage answers with a body, of 96 bytes.
        if (!reply.body.isEmpty() && (reply.refused || reply.body.size() != 96))
            std::abort();
    }
    return 0;
}
