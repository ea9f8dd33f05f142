#include "engine/decode/TextUtilities.h"

#include <charconv>

namespace engine {

QStringList splitString(const QString& text, QChar delimiter)
{
    if (text.isEmpty())
        return {};
    QStringList pieces = text.split(delimiter);
    if (text.startsWith(delimiter))
        pieces.removeFirst();
    for (QString& piece : pieces) {
        if (piece.isEmpty())
            piece = QStringLiteral("#");
    }
    return pieces;
}

QStringList splitByAny(const QString& text, const QString& delimiters)
{
    QStringList runs;
    QString run;
    for (const QChar c : text) {
        if (!delimiters.contains(c)) {
            run += c;
            continue;
        }
        if (!run.isEmpty())
            runs << run;
        run.clear();
    }
    if (!run.isEmpty())
        runs << run;
    return runs;
}

double timeStringToSeconds(const QString& text)
{
    const QStringList pieces = splitString(text, QLatin1Char(':'));
    if (pieces.size() < 3)
        return 0;
    return stringToFloat(pieces[0]) * 3600 + stringToFloat(pieces[1]) * 60 + stringToFloat(pieces[2]);
}

double stringToFloat(const QString& text)
{
    // std::from_chars reads the same in every locale, unlike strtod.
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    if (std::from_chars(begin, end, value).ec != std::errc())
        return 0;
    return value;
}

} // namespace engine
