#include "app/airplay/Pairing.h"
#include "app/airplay/PairingDigest.h"

#include "support/airplay/SenderCrypto.h"

#include <openssl/sha.h>

#include <gtest/gtest.h>

namespace {

using airplaysender::Bytes;
using airplaysender::joined;
using app::Pairing::pairSetup;
using app::Pairing::pairVerify;

Bytes bytesOf(const QByteArray& data)
{
    return Bytes(data.begin(), data.end());
}

QByteArray dataOf(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

template <std::size_t N>
Bytes bytesOf(const std::array<std::uint8_t, N>& array)
{
    return Bytes(array.begin(), array.end());
}

// A receiver's record after pair-setup, and a sender made with OpenSSL.
class PairingExchange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::optional<app::ReceiverIdentity> made = app::ReceiverIdentity::fromSystemRandom();
        ASSERT_TRUE(made);
        identity = *made;
        EXPECT_EQ(pairSetup(record, identity, dataOf(sender.publicKey())), dataOf(bytesOf(identity.publicKey)));
    }

    // The first stage's body for the sender's X25519 key.
    QByteArray firstStage(const airplaysender::KeyPair& ecdh) const
    {
        return dataOf(joined(joined({1, 0, 0, 0}, ecdh.publicKey()), sender.publicKey()));
    }

    app::ReceiverIdentity identity;
    app::pair_data_s record;
    airplaysender::KeyPair sender{EVP_PKEY_ED25519};
};

TEST_F(PairingExchange, PairSetupKeepsOnlyA32ByteSenderKey)
{
    EXPECT_EQ(bytesOf(record.peer_ed_public), sender.publicKey());
    EXPECT_EQ(bytesOf(record.ed_public), bytesOf(identity.publicKey));
    EXPECT_EQ(bytesOf(record.ed_private), bytesOf(identity.privateForm));
    const QByteArray reply = pairSetup(record, identity, QByteArray(33, '\x5a'));
    EXPECT_EQ(reply, dataOf(bytesOf(identity.publicKey)));
    EXPECT_EQ(bytesOf(record.peer_ed_public), sender.publicKey()) << "a 33-byte body is ignored";
}

// Each side checks the other: the receiver's signature decrypts and
// verifies under its identity, the sender's is accepted only from the
// continuing stream.
TEST_F(PairingExchange, BothSidesCheckTheOther)
{
    const airplaysender::KeyPair ecdh(EVP_PKEY_X25519);
    const app::Pairing::PairVerifyReply stage1 = pairVerify(record, firstStage(ecdh));
    ASSERT_FALSE(stage1.refused);
    ASSERT_EQ(stage1.body.size(), 96);
    const Bytes receiverEcdh = bytesOf(stage1.body.left(32));
    const Bytes secret = ecdh.sharedSecret(receiverEcdh);
    EXPECT_EQ(bytesOf(record.ecdh_shared), secret);
    EXPECT_EQ(bytesOf(record.ecdh_shared_copy), secret);

    const Bytes key = airplaysender::derivedKey("Pair-Verify-AES-Key", secret);
    const Bytes iv = airplaysender::derivedKey("Pair-Verify-AES-IV", secret);
    airplaysender::CounterStream stream(key, iv);
    const Bytes receiverSignature = stream.apply(bytesOf(stage1.body.mid(32)));
    EXPECT_TRUE(airplaysender::ed25519Verifies(bytesOf(identity.publicKey), joined(receiverEcdh, ecdh.publicKey()),
                                               receiverSignature));

    const Bytes signature = sender.sign(joined(ecdh.publicKey(), receiverEcdh));
    // The sender's right signature, under a restarted stream, is refused.
    airplaysender::CounterStream restarted(key, iv);
    const app::Pairing::PairVerifyReply wrong =
        pairVerify(record, dataOf(joined({0, 0, 0, 0}, restarted.apply(signature))));
    EXPECT_TRUE(wrong.refused);
    EXPECT_TRUE(wrong.body.isEmpty());
}

TEST_F(PairingExchange, AContinuingStreamCarriesAValidSignature)
{
    for (std::uint8_t stageByte : {0, 2, 255}) {
        SCOPED_TRACE(int(stageByte));
        const airplaysender::KeyPair ecdh(EVP_PKEY_X25519);
        const app::Pairing::PairVerifyReply stage1 = pairVerify(record, firstStage(ecdh));
        ASSERT_FALSE(stage1.refused);
        const Bytes receiverEcdh = bytesOf(stage1.body.left(32));
        const Bytes secret = ecdh.sharedSecret(receiverEcdh);
        airplaysender::CounterStream stream(airplaysender::derivedKey("Pair-Verify-AES-Key", secret),
                                            airplaysender::derivedKey("Pair-Verify-AES-IV", secret));
        stream.apply(bytesOf(stage1.body.mid(32)));
        const Bytes encrypted = stream.apply(sender.sign(joined(ecdh.publicKey(), receiverEcdh)));
        const app::Pairing::PairVerifyReply stage2 =
            pairVerify(record, dataOf(joined({stageByte, 0, 0, 0}, encrypted)));
        EXPECT_FALSE(stage2.refused);
        EXPECT_TRUE(stage2.body.isEmpty());
    }
}

TEST_F(PairingExchange, EveryFirstStageMakesNewKeys)
{
    const airplaysender::KeyPair ecdh(EVP_PKEY_X25519);
    const QByteArray first = pairVerify(record, firstStage(ecdh)).body;
    const QByteArray second = pairVerify(record, firstStage(ecdh)).body;
    EXPECT_NE(first.left(32), second.left(32));
    EXPECT_NE(first.mid(32), second.mid(32));
}

TEST_F(PairingExchange, ShortBodiesAndSecondStagesWithoutAFirstAreRefused)
{
    const airplaysender::KeyPair ecdh(EVP_PKEY_X25519);
    for (int length : {0, 1, 4, 36, 67}) {
        const app::Pairing::PairVerifyReply reply = pairVerify(record, firstStage(ecdh).left(length));
        EXPECT_TRUE(reply.refused) << length;
        EXPECT_TRUE(reply.body.isEmpty()) << length;
    }
    EXPECT_TRUE(pairVerify(record, QByteArray(68, '\0')).refused) << "no first stage yet";
    // A longer body is read as far as its fixed layout goes.
    EXPECT_FALSE(pairVerify(record, firstStage(ecdh) + "trailing").refused);
}

TEST(PairingDigest, Sha512OfBothPiecesInOrder)
{
    const QByteArray a = "Pair-Verify-AES-Key";
    const QByteArray b(32, '\x07');
    std::uint8_t digest[64];
    app::sha512_concat(reinterpret_cast<const std::uint8_t*>(a.constData()), std::size_t(a.size()),
                       reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size()), digest);
    std::uint8_t expected[64];
    const QByteArray both = a + b;
    SHA512(reinterpret_cast<const std::uint8_t*>(both.constData()), std::size_t(both.size()), expected);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(digest), 64), QByteArray(reinterpret_cast<char*>(expected), 64));
}

} // namespace
