#include "app/airplay/SessionKeyUnwrapper.h"

#include "app/airplay/AirplayLogging.h"
#include "app/airplay/crypto/AesKeyWrap.h"
#include "platform/foundation/UserDefaults.h"

#include <QRegularExpression>

namespace app {

namespace {

// The scheme real senders use is not built here: no key.
class NoSessionKey final : public SessionKeyUnwrapper
{
public:
    std::optional<pair_data_s::Key16> sessionKey(const QByteArray&) const override { return std::nullopt; }
};

class TestKeyUnwrap final : public SessionKeyUnwrapper
{
public:
    explicit TestKeyUnwrap(QByteArray kek) : m_kek(std::move(kek)) {}
    ~TestKeyUnwrap() override { m_kek.fill('\0'); }

    std::optional<pair_data_s::Key16> sessionKey(const QByteArray& ekey) const override
    {
        if (ekey.size() != int(kAesWrappedKey16Size))
            return std::nullopt;
        pair_data_s::Key16 key;
        const int length =
            aes_key_unwrap(reinterpret_cast<const std::uint8_t*>(m_kek.constData()), std::size_t(m_kek.size()),
                           reinterpret_cast<const std::uint8_t*>(ekey.constData()), std::size_t(ekey.size()),
                           key.data());
        if (length != int(key.size()))
            return std::nullopt;
        return key;
    }

private:
    QByteArray m_kek;
};

} // namespace

std::unique_ptr<SessionKeyUnwrapper> SessionKeyUnwrapper::fromUserDefaults()
{
    const QVariant stored = platform::UserDefaults::standardUserDefaults().objectForKey(kTestKeyWrapKey);
    if (!stored.isValid())
        return std::make_unique<NoSessionKey>();
    static const QRegularExpression kHex(QStringLiteral("^([0-9A-Fa-f]{32}|[0-9A-Fa-f]{48}|[0-9A-Fa-f]{64})$"));
    const QString text = stored.typeId() == QMetaType::QString ? stored.toString().trimmed() : QString();
    if (!kHex.match(text).hasMatch()) {
        qCWarning(lcAirplay).noquote() << "The user default" << kTestKeyWrapKey
                                       << "is ignored: it must be 16, 24 or 32 bytes in hex";
        return std::make_unique<NoSessionKey>();
    }
    return std::make_unique<TestKeyUnwrap>(QByteArray::fromHex(text.toLatin1()));
}

} // namespace app
