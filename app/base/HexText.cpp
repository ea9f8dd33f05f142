#include "app/base/HexText.h"

#include <algorithm>

namespace app {

namespace {

const QString kDigits = QStringLiteral("0123456789ABCDEF");

} // namespace

qint64 hexValue(const QString& text)
{
    return valueWithHexString(text);
}

qint64 valueWithHexString(const QString& text)
{
    // Unsigned arithmetic wraps without undefined behaviour.
    quint64 value = 0;
    for (const QChar c : text)
        value = value * 16 + quint64(valueWithHexChar(QString(c)));
    return qint64(value);
}

qint64 valueWithHexChar(const QString& character)
{
    const QString upper = character.toUpper();
    if (upper.size() != 1)
        return 0;
    return std::max<qsizetype>(kDigits.indexOf(upper.at(0)), 0);
}

QString hexStringWithValue(qint64 value)
{
    if (value <= 0)
        return QStringLiteral("0");
    return QString::number(value, 16).toUpper();
}

QString hexCharWithValue(qint64 value)
{
    return kDigits.at(std::clamp<qint64>(value, 0, 15));
}

QString hexString(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        const QString piece = hexStringWithValue(c.unicode());
        if (piece.size() == 1)
            result += QLatin1Char('0');
        result += piece;
    }
    return result;
}

QString baseString(const QString& text)
{
    QString result;
    for (qsizetype i = 0; i + 1 < text.size(); i += 2)
        result += QChar(char16_t(hexValue(text.mid(i, 2)) & 0xff));
    return result;
}

} // namespace app
