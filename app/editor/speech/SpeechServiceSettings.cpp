#include "app/editor/speech/SpeechServiceSettings.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/services/SecureEndpoint.h"

namespace app {

namespace {

platform::Error settingError(SpeechServiceSettings::ErrorCode code, const QString& message,
                             const QString& key)
{
    platform::Error error = platform::Error::make(SpeechServiceSettings::kErrorDomain, code,
                                                  QStringLiteral("%1: %2").arg(message, key));
    error.userInfo.insert(SpeechServiceSettings::kSettingKey, key);
    return error;
}

// Reads the settings in order and stops at the first one that is missing.
class SettingReader
{
public:
    explicit SettingReader(platform::Error* error) : m_error(error) {}

    QString text(const QString& key)
    {
        if (m_failed)
            return {};
        const QString value = platform::UserDefaults::standardUserDefaults().stringForKey(key).trimmed();
        if (value.isEmpty())
            fail(settingError(SpeechServiceSettings::NotConfigured,
                              SpeechServiceSettings::kNotConfiguredMessage, key));
        return value;
    }

    QUrl address(const QString& key)
    {
        QString value = text(key);
        if (m_failed)
            return {};
        if (!value.endsWith(QLatin1Char('/')))
            value += QLatin1Char('/');
        const QUrl url(value, QUrl::StrictMode);
        if (!platform::isSecureEndpoint(url)) {
            fail(settingError(SpeechServiceSettings::InsecureAddress,
                              QStringLiteral("The speech service address is not a secure address"), key));
            return {};
        }
        return url;
    }

    bool failed() const { return m_failed; }

private:
    void fail(platform::Error error)
    {
        m_failed = true;
        platform::setError(m_error, std::move(error));
    }

    platform::Error* m_error;
    bool m_failed = false;
};

} // namespace

std::optional<SpeechServiceSettings::LongAudio> SpeechServiceSettings::longAudio(platform::Error* error)
{
    SettingReader reader(error);
    LongAudio settings{reader.address(kLongAudioURLKey), reader.text(kLongAudioAppIDKey),
                       reader.text(kLongAudioSecretKeyKey)};
    if (reader.failed())
        return std::nullopt;
    return settings;
}

std::optional<SpeechServiceSettings::Cloud> SpeechServiceSettings::cloud(platform::Error* error)
{
    SettingReader reader(error);
    Cloud settings{reader.address(kCloudURLKey), reader.text(kCloudAPIKeyKey)};
    if (reader.failed())
        return std::nullopt;
    return settings;
}

std::optional<SpeechServiceSettings::SecondService>
SpeechServiceSettings::secondService(platform::Error* error)
{
    SettingReader reader(error);
    SecondService settings{reader.address(kSecondURLKey), reader.text(kSecondClientIDKey),
                           reader.text(kSecondClientSecretKey)};
    if (reader.failed())
        return std::nullopt;
    return settings;
}

QUrl SpeechServiceSettings::configuredCloudAddress()
{
    return SettingReader(nullptr).address(kCloudURLKey);
}

} // namespace app
