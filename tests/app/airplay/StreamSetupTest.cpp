#include "app/airplay/PairingRecord.h"
#include "app/airplay/SessionKeyUnwrapper.h"
#include "app/airplay/SetupRequest.h"
#include "app/airplay/StreamKeys.h"
#include "app/airplay/TransportHeader.h"
#include "app/airplay/crypto/AesKeyWrap.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

#include "support/LogLines.h"
#include "support/TempHome.h"
#include "support/airplay/SenderCrypto.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using app::SetupRequest;
using app::TransportHeader;
using platform::PropertyList;

QByteArray binaryPlist(const QVariantMap& root)
{
    return PropertyList::toData(root, PropertyList::Format::Binary);
}

QByteArray randomQBytes(int length)
{
    QByteArray bytes(length, '\0');
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

airplaysender::Bytes asSenderBytes(const auto& array)
{
    return airplaysender::Bytes(array.begin(), array.end());
}

const QVariantMap kAudioSetup{
    {"ekey", QByteArray(24, 'k')},
    {"eiv", QByteArray(16, 'v')},
    {"name", QStringLiteral("Anna's phone")},
    {"model", QStringLiteral("iPhone14,2")},
    {"timingPort", 7011},
    {"streams", QVariantList{QVariantMap{{"type", 96}, {"audioFormat", 0x1000000}, {"controlPort", 6001},
                                         {"streamConnectionID", qlonglong(-1)}}}},
};

TEST(SetupRequest, ReadsTheEntriesThatCount)
{
    const SetupRequest request = SetupRequest::fromBody(binaryPlist(kAudioSetup));
    EXPECT_EQ(request.name, QStringLiteral("Anna's phone"));
    EXPECT_EQ(request.model, QStringLiteral("iPhone14,2"));
    EXPECT_EQ(request.ekey, QByteArray(24, 'k'));
    EXPECT_EQ(request.eiv, QByteArray(16, 'v'));
    EXPECT_EQ(request.timingPort, 7011);
    ASSERT_EQ(request.streams, SetupRequest::Streams::Listed);
    EXPECT_EQ(request.firstStream.type, 96);
    EXPECT_EQ(request.firstStream.audioFormat, 0x1000000);
    EXPECT_EQ(request.firstStream.controlPort, 6001);
    // The sender's 64 bits, whichever sign the list gives them.
    EXPECT_EQ(request.firstStream.streamConnectionID, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(request.dictionary.value("timingPort").toInt(), 7011);
}

TEST(SetupRequest, EntriesOfTheWrongKindCountAsMissing)
{
    const struct
    {
        const char* what;
        QVariantMap root;
        SetupRequest::Streams streams;
    } cases[] = {
        {"no streams", {{"timingPort", 1}}, SetupRequest::Streams::Absent},
        {"empty streams", {{"streams", QVariantList{}}}, SetupRequest::Streams::Empty},
        {"streams not a list", {{"streams", QVariantMap{{"type", 96}}}}, SetupRequest::Streams::Absent},
        {"a stream not a dictionary", {{"streams", QVariantList{QStringLiteral("x")}}}, SetupRequest::Streams::Listed},
        {"texts for data and numbers",
         {{"ekey", QStringLiteral("k")}, {"eiv", 7}, {"name", 3}, {"timingPort", QStringLiteral("7011")},
          {"streams", QVariantList{QVariantMap{{"type", QStringLiteral("110")}, {"controlPort", 70001}}}}},
         SetupRequest::Streams::Listed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SetupRequest request = SetupRequest::fromBody(binaryPlist(c.root));
        EXPECT_EQ(request.streams, c.streams);
        EXPECT_FALSE(request.ekey);
        EXPECT_FALSE(request.eiv);
        EXPECT_FALSE(request.name);
        EXPECT_FALSE(request.model);
        EXPECT_EQ(request.firstStream.type, 0);
        EXPECT_FALSE(request.firstStream.streamConnectionID);
    }
    // A port beyond 16 bits keeps its low 16, as the senders' own readers do.
    EXPECT_EQ(SetupRequest::fromBody(binaryPlist(cases[4].root)).firstStream.controlPort, 70001 & 0xffff);
}

// Every prefix of a valid body, oversized lengths inside it and random bytes
// give a clean result.
TEST(SetupRequest, PrefixesAndGarbageGiveCleanResults)
{
    const QByteArray body = binaryPlist(kAudioSetup);
    for (int length = 0; length < body.size(); ++length) {
        const SetupRequest request = SetupRequest::fromBody(body.left(length));
        EXPECT_EQ(request.streams, SetupRequest::Streams::Absent) << "prefix " << length;
        EXPECT_TRUE(request.dictionary.isEmpty()) << "prefix " << length;
    }
    // The trailer's offset and count fields pushed beyond the body.
    for (int at = body.size() - 32; at < body.size(); ++at) {
        QByteArray broken = body;
        broken[at] = char(0xff);
        SetupRequest::fromBody(broken);
    }
    for (int round = 0; round < 300; ++round) {
        SetupRequest::fromBody(randomQBytes(round));
        SetupRequest::fromBody("bplist00" + randomQBytes(round));
    }
}

TEST(TransportHeader, ReadsPortsAndTheKindOfTransport)
{
    const struct
    {
        const char* header;
        quint16 timing;
        quint16 control;
        bool tcp;
    } cases[] = {
        {"RTP/AVP/UDP;unicast;mode=record;timing_port=6002;control_port=6001", 6002, 6001, false},
        {"RTP/AVP/UDP; unicast; mode=record; control_port=6001; timing_port=6002", 6002, 6001, false},
        {"RTP/AVP/TCP;unicast;interleaved=0-1;mode=record", 0, 0, true},
        {"RTP/AVP/UDP;timing_port=;control_port=x1", 0, 0, false},
        {"RTP/AVP/UDP;timing_port=6002=7;control_port", 0, 0, false},
        {"RTP/AVP/UDP;timing_port=-1;control_port=65537", 65535, 1, false},
        {"", 0, 0, false},
        {";;;==;", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const TransportHeader transport = TransportHeader::parse(QString::fromLatin1(c.header));
        EXPECT_EQ(transport.timingPort, c.timing);
        EXPECT_EQ(transport.controlPort, c.control);
        EXPECT_EQ(transport.isTcp, c.tcp);
    }
    const QString valid = QStringLiteral("RTP/AVP/UDP;unicast;mode=record;timing_port=6002;control_port=6001");
    for (qsizetype length = 0; length <= valid.size(); ++length)
        TransportHeader::parse(valid.left(length));
}

// The receiver's stream keys equal the stand-in sender's own derivation for
// the versions on both sides of each threshold.
TEST(StreamKeys, EqualTheSendersDerivation)
{
    app::pair_data_s record;
    for (std::size_t i = 0; i < record.stream_key.size(); ++i)
        record.stream_key[i] = std::uint8_t(0x30 + i);
    for (std::size_t i = 0; i < record.ecdh_shared.size(); ++i)
        record.ecdh_shared[i] = std::uint8_t(0xa0 ^ i);
    record.ecdh_shared_copy = record.ecdh_shared;
    const airplaysender::Bytes sessionKey = asSenderBytes(record.stream_key);
    const airplaysender::Bytes secret = asSenderBytes(record.ecdh_shared);

    for (const double version : {220.68, 250.0, 366.0}) {
        for (const std::uint64_t id : {std::uint64_t(1), std::uint64_t(-1), std::uint64_t(1234567890123)}) {
            SCOPED_TRACE(testing::Message() << "version " << version << " id " << id);
            const app::StreamKeys::CipherKey mirroring = app::StreamKeys::mirroringKey(record, version, id);
            const airplaysender::StreamCipher expected =
                airplaysender::mirroringCipher(sessionKey, secret, version, id);
            EXPECT_EQ(asSenderBytes(mirroring.key), expected.key);
            EXPECT_EQ(asSenderBytes(mirroring.iv), expected.iv);
        }
        EXPECT_EQ(asSenderBytes(app::StreamKeys::audioKey(record, version)),
                  airplaysender::audioKey(sessionKey, secret, version));
    }
    // Below each threshold the raw session key serves.
    EXPECT_EQ(app::StreamKeys::audioKey(record, 250.0), record.stream_key);
    EXPECT_NE(app::StreamKeys::audioKey(record, 366.0), record.stream_key);
    // An ID of -1 is the unsigned 64-bit number in the labels.
    EXPECT_EQ(asSenderBytes(app::StreamKeys::mirroringKey(record, 220.68, std::uint64_t(-1)).key),
              airplaysender::derivedKey("AirPlayStreamKey18446744073709551615", sessionKey));
}

TEST(AesKeyWrap, UnwrapsTheStandardsExamplesAndRefusesAlteredInput)
{
    const QByteArray key = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    const struct
    {
        const char* kek;
        const char* wrapped;
    } cases[] = {
        {"000102030405060708090A0B0C0D0E0F", "1FA68B0A8112B447AEF34BD8FB5A7B829D3E862371D2CFE5"},
        {"000102030405060708090A0B0C0D0E0F1011121314151617", "96778B25AE6CA435F92B5B97C050AED2468AB8A17AD84E5D"},
        {"000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
         "64E8C3F9CE0F5BA263E9777905818A2A93C8191E7D6E8AE7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kek);
        const QByteArray kek = QByteArray::fromHex(c.kek);
        QByteArray wrapped = QByteArray::fromHex(c.wrapped);
        const auto* kekBytes = reinterpret_cast<const std::uint8_t*>(kek.constData());
        std::uint8_t out[32] = {};
        ASSERT_EQ(app::aes_key_unwrap(kekBytes, std::size_t(kek.size()),
                                      reinterpret_cast<const std::uint8_t*>(wrapped.constData()),
                                      std::size_t(wrapped.size()), out),
                  16);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out), 16), key);
        wrapped[5] = char(wrapped[5] ^ 1);
        EXPECT_EQ(app::aes_key_unwrap(kekBytes, std::size_t(kek.size()),
                                      reinterpret_cast<const std::uint8_t*>(wrapped.constData()),
                                      std::size_t(wrapped.size()), out),
                  -2);
    }
    const std::uint8_t kek[16] = {};
    const std::uint8_t wrapped[40] = {};
    std::uint8_t out[40];
    EXPECT_EQ(app::aes_key_unwrap(kek, 15, wrapped, 24, out), -1) << "a 15-byte key";
    EXPECT_EQ(app::aes_key_unwrap(kek, 16, wrapped, 16, out), -1) << "too short to wrap a key";
    EXPECT_EQ(app::aes_key_unwrap(kek, 16, wrapped, 25, out), -1) << "not whole blocks";
}

class SessionKeyUnwrapperTest : public vdtest::TempHomeTest
{
protected:
    static void setTestKey(const QVariant& value)
    {
        platform::UserDefaults::standardUserDefaults().setObject(value, app::SessionKeyUnwrapper::kTestKeyWrapKey);
    }
    static std::optional<app::pair_data_s::Key16> unwrapped(const QByteArray& ekey)
    {
        return app::SessionKeyUnwrapper::fromUserDefaults()->sessionKey(ekey);
    }
};

// Without the test key no session key comes out; with one of 16, 24 or 32
// bytes a key wrapped with it does, and only that.
TEST_F(SessionKeyUnwrapperTest, OnlyTheTestKeyUnwrapsTheSessionKey)
{
    const airplaysender::Bytes sessionKey = airplaysender::randomBytes(16);
    for (const int length : {16, 24, 32}) {
        SCOPED_TRACE(length);
        const airplaysender::Bytes kek = airplaysender::randomBytes(std::size_t(length));
        const airplaysender::Bytes wrapped = airplaysender::aesKeyWrap(kek, sessionKey);
        const QByteArray ekey(reinterpret_cast<const char*>(wrapped.data()), qsizetype(wrapped.size()));

        setTestKey(QVariant());
        EXPECT_FALSE(unwrapped(ekey)) << "no test key";
        setTestKey(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(kek.data()), length).toHex()));
        const auto key = unwrapped(ekey);
        ASSERT_TRUE(key);
        EXPECT_EQ(asSenderBytes(*key), sessionKey);
        EXPECT_FALSE(unwrapped(ekey.left(23)));
        EXPECT_FALSE(unwrapped(ekey + QByteArray(8, '\0')));
        EXPECT_FALSE(unwrapped(QByteArray(24, 'x')));
    }
}

TEST_F(SessionKeyUnwrapperTest, AnUnusableTestKeyIsIgnoredWithoutShowingIt)
{
    const airplaysender::Bytes kek(16, 0x42);
    const airplaysender::Bytes wrapped = airplaysender::aesKeyWrap(kek, airplaysender::Bytes(16, 7));
    const QByteArray ekey(reinterpret_cast<const char*>(wrapped.data()), qsizetype(wrapped.size()));
    const QString secret = QStringLiteral("42424242424242424242424242424242");
    for (const QVariant& value : {QVariant(secret.left(30)), QVariant(secret + "42"), QVariant(secret.left(31) + "g"),
                                  QVariant(QByteArray::fromHex(secret.toLatin1())), QVariant(7)}) {
        SCOPED_TRACE(value.toString().toStdString());
        vdtest::LogLines log;
        setTestKey(value);
        EXPECT_FALSE(unwrapped(ekey));
        ASSERT_EQ(log.containing(app::SessionKeyUnwrapper::kTestKeyWrapKey).size(), 1);
        EXPECT_FALSE(log.lines().join('\n').contains("424242"));
    }
    setTestKey(secret);
    vdtest::LogLines log;
    EXPECT_TRUE(unwrapped(ekey));
    EXPECT_TRUE(log.lines().isEmpty());
}

} // namespace
