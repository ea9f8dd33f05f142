#include "app/base/TextEncoding.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace app {

namespace {

// Characters that may stand unescaped inside a whole address: the reserved
// delimiters and the fragment mark. Letters, digits and "-._~" are never
// escaped by QByteArray::toPercentEncoding; "%" always is, so encoding twice
// escapes twice.
const QByteArray kAddressCharacters = QByteArrayLiteral("!*'();:@&=+$,/?#");

QString decodeStrictly(const QByteArray& bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    // A successful decoding of nothing is empty text, not none.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

QByteArray encodeBytes(const QString& text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

} // namespace

QString URLEncode(const QString& text)
{
    return URLEncodeUsingEncoding(text, QStringConverter::Utf8);
}

QString URLEncodeUsingEncoding(const QString& text, QStringConverter::Encoding encoding)
{
    return QString::fromLatin1(encodeBytes(text, encoding).toPercentEncoding());
}

QString URLDecode(const QString& text)
{
    return URLDecodeUsingEncoding(text, QStringConverter::Utf8);
}

QString URLDecodeUsingEncoding(const QString& text, QStringConverter::Encoding encoding)
{
    return decodeStrictly(QByteArray::fromPercentEncoding(text.toUtf8()), encoding);
}

QString UTF8Encode(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(kAddressCharacters));
}

QString UTF8Decode(const QString& text)
{
    return decodeStrictly(QByteArray::fromPercentEncoding(text.toUtf8()), QStringConverter::Utf8);
}

QString MD5String(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // The digest covers the text as a C string would hold it.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    if (bytes.isEmpty())
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString base64EncodeString(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString base64DecodeString(const QString& text)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        if (c.unicode() > 0x7f)
            return text;
        compact.append(char(c.unicode()));
    }
    const auto result = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return text;
    QByteArray bytes = *result;
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const QString decoded = decodeStrictly(bytes, QStringConverter::Utf8);
    return decoded.isNull() ? text : decoded;
}

} // namespace app
