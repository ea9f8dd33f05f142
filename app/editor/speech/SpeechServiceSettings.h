#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace app {

// Where the three speech services live and the credentials each one takes.
// None of it is built into the program: every value is a setting of the user
// store, empty by default, and a service whose settings are missing is not
// used at all. Addresses must be HTTPS (plain HTTP only to this computer).
//
// Each reader fails with "Speech service not configured" naming the first
// missing setting, or with an error naming an address setting that is not a
// secure address; the values themselves never appear in an error. Stateless
// and thread-safe.
class SpeechServiceSettings
{
public:
    static inline const QString kLongAudioURLKey = QStringLiteral("SpeechLongAudioServiceURL");
    static inline const QString kLongAudioAppIDKey = QStringLiteral("SpeechLongAudioAppID");
    static inline const QString kLongAudioSecretKeyKey = QStringLiteral("SpeechLongAudioSecretKey");
    static inline const QString kCloudURLKey = QStringLiteral("SpeechCloudServiceURL");
    static inline const QString kCloudAPIKeyKey = QStringLiteral("SpeechCloudAPIKey");
    static inline const QString kSecondURLKey = QStringLiteral("SpeechSecondServiceURL");
    static inline const QString kSecondClientIDKey = QStringLiteral("SpeechSecondClientID");
    static inline const QString kSecondClientSecretKey = QStringLiteral("SpeechSecondClientSecret");

    static inline const QString kErrorDomain = QStringLiteral("SpeechService");
    static inline const QString kNotConfiguredMessage = QStringLiteral("Speech service not configured");
    // The user-info key that names the setting at fault.
    static inline const QString kSettingKey = QStringLiteral("setting");
    enum ErrorCode { NotConfigured = 1, InsecureAddress = 2 };

    // Every address below ends in "/", so the services' paths append to it.
    struct LongAudio
    {
        QUrl apiBase; // the service's API folder; each step appends its name
        QString appID;
        QString secretKey;
    };
    struct Cloud
    {
        QUrl base;
        QString apiKey;
    };
    struct SecondService
    {
        QUrl base;
        QString clientID;
        QString clientSecret;
    };

    static std::optional<LongAudio> longAudio(platform::Error* error);
    static std::optional<Cloud> cloud(platform::Error* error);
    static std::optional<SecondService> secondService(platform::Error* error);

    // The configured address of the cloud service, or empty; no error.
    static QUrl configuredCloudAddress();
};

} // namespace app
