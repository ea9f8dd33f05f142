#include "engine/model/TextEncodingDetection.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace engine {

namespace {

struct Bom
{
    QByteArray mark;
    QStringConverter::Encoding encoding;
};

// Longer marks first: the UTF-32 LE mark begins with the UTF-16 LE one.
const Bom kBoms[] = {
    {QByteArray("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
    {QByteArray("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE},
    {QByteArray("\xEF\xBB\xBF", 3), QStringConverter::Utf8},
    {QByteArray("\xFF\xFE", 2), QStringConverter::Utf16LE},
    {QByteArray("\xFE\xFF", 2), QStringConverter::Utf16BE},
};

std::optional<QString> decodeStrictly(QStringDecoder decoder, const QByteArray& bytes)
{
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Mostly-ASCII UTF-16 text has a NUL in every other byte.
std::optional<QStringConverter::Encoding> utf16WithoutMark(const QByteArray& bytes)
{
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0')
            ++((i % 2) ? oddZeros : evenZeros);
    }
    const qsizetype pairs = bytes.size() / 2;
    if (pairs == 0 || evenZeros + oddZeros == 0)
        return std::nullopt;
    if (oddZeros * 4 >= pairs && oddZeros > evenZeros * 4)
        return QStringConverter::Utf16LE;
    if (evenZeros * 4 >= pairs && evenZeros > oddZeros * 4)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

} // namespace

QString decodeDetectingEncoding(const QByteArray& bytes)
{
    for (const Bom& bom : kBoms) {
        if (bytes.startsWith(bom.mark))
            return QStringDecoder(bom.encoding).decode(bytes.mid(bom.mark.size()));
    }
    if (const auto utf16 = utf16WithoutMark(bytes))
        return QStringDecoder(*utf16).decode(bytes);
    if (auto text = decodeStrictly(QStringDecoder(QStringConverter::Utf8), bytes))
        return *text;
    if (auto text = decodeStrictly(QStringDecoder("GB18030"), bytes))
        return *text;
    if (auto text = decodeStrictly(QStringDecoder("windows-1252"), bytes))
        return *text;
    return QString::fromLatin1(bytes);
}

std::optional<QString> readTextFileDetectingEncoding(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeDetectingEncoding(file.readAll());
}

QStringList splitLines(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineEnd);
}

} // namespace engine
