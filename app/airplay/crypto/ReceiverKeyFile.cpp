#include "app/airplay/crypto/ReceiverKeyFile.h"

#include "app/airplay/crypto/Base64.h"
#include "app/airplay/crypto/RsaKey.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/UserFolders.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcReceiverKey, "vd.airplay.key")

namespace app {

namespace {

const QString kReceiverKeyFileName = QStringLiteral("airplay-receiver-key.pem");
const QString kReceiverKeyErrorDomain = QStringLiteral("ReceiverKeyFile");
constexpr int kReceiverKeyBits = 2048;
constexpr int kReceiverKeyBytes = kReceiverKeyBits / 8;
// The one-line form needs a body that ends in a pad character (the key
// reader leaves the last character to its decoder); about one key in three
// has a DER length that gives none, so a few keys may be made in turn.
constexpr int kReceiverKeyAttempts = 16;

bool isUsableKeyText(const QByteArray& text)
{
    rsakey_s* key = rsakey_load_pem(text.constData());
    const bool usable = key && key->keylen == kReceiverKeyBytes && key->use_crt;
    rsakey_destroy(key);
    return usable;
}

QByteArray oneLineKeyText(const QByteArray& der)
{
    QByteArray body(base64_encoded_length(nullptr, int(der.size())), '\0');
    base64_encode(nullptr, body.data(), reinterpret_cast<const uint8_t*>(der.constData()), int(der.size()));
    body.chop(1);
    return " -----BEGIN RSA PRIVATE KEY-----" + body + "-----END RSA PRIVATE KEY-----";
}

QByteArray newKeyDer()
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(kReceiverKeyBits), EVP_PKEY_free);
    if (!key) {
        return {};
    }
    // An RSA key's traditional form is the PKCS#1 RSAPrivateKey.
    unsigned char* der = nullptr;
    const int length = i2d_PrivateKey(key.get(), &der);
    if (length <= 0) {
        return {};
    }
    QByteArray bytes(reinterpret_cast<const char*>(der), length);
    OPENSSL_clear_free(der, size_t(length));
    return bytes;
}

std::optional<platform::Error> writePrivateFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return platform::writeReplacing(path, [&](const QString& partial) -> std::optional<platform::Error> {
        QFile file(partial);
        // Readable by the user alone before the key goes in.
        if (file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
            file.write(text) == text.size() && file.flush()) {
            return std::nullopt;
        }
        return platform::Error::make(kReceiverKeyErrorDomain, 1,
                                     QStringLiteral("cannot write %1: %2").arg(partial, file.errorString()));
    });
}

} // namespace

QString ReceiverKeyFile::path()
{
    return QDir(platform::userFolder(platform::UserFolder::Library)).filePath(kReceiverKeyFileName);
}

QByteArray ReceiverKeyFile::generatePemText()
{
    for (int attempt = 0; attempt < kReceiverKeyAttempts; ++attempt) {
        const QByteArray der = newKeyDer();
        if (der.isEmpty()) {
            return {};
        }
        const QByteArray text = oneLineKeyText(der);
        if (isUsableKeyText(text)) {
            return text;
        }
    }
    return {};
}

QByteArray ReceiverKeyFile::pemText()
{
    const QString file = path();
    QFile stored(file);
    if (stored.open(QIODevice::ReadOnly)) {
        const QByteArray text = stored.read(64 * 1024);
        if (isUsableKeyText(text)) {
            return text;
        }
        qCWarning(lcReceiverKey).noquote() << "the receiver key in" << file << "is unusable; a new one replaces it";
    }
    const QByteArray text = generatePemText();
    if (text.isEmpty()) {
        qCWarning(lcReceiverKey) << "no receiver key could be made";
        return {};
    }
    if (const std::optional<platform::Error> failed = writePrivateFile(file, text)) {
        qCWarning(lcReceiverKey).noquote() << "the receiver key is not stored:" << failed->message();
    }
    return text;
}

} // namespace app
