#include "app/airplay/ReceivedMessage.h"

#include <limits>

namespace app {

namespace {

const QString kBlankLine = QStringLiteral("\r\n\r\n");
const QString kLineEnd = QStringLiteral("\r\n");
const QString kSeparator = QStringLiteral(": ");

void addHeaderLine(ReceivedMessage::Headers& headers, const QString& line)
{
    const qsizetype first = line.indexOf(kSeparator);
    if (first < 0)
        return;
    const qsizetype valueStart = first + kSeparator.size();
    const qsizetype second = line.indexOf(kSeparator, valueStart);
    const qsizetype valueLength = second < 0 ? -1 : second - valueStart;
    headers.insert(line.left(first), line.mid(valueStart, valueLength));
}

} // namespace

QString ReceivedMessage::xmlString(const QByteArray& message)
{
    const QString text = QString::fromLatin1(message);
    const qsizetype blank = text.indexOf(kBlankLine);
    return blank < 0 ? text : text.left(blank);
}

QString ReceivedMessage::headString(const QByteArray& message)
{
    const QString head = xmlString(message);
    const qsizetype end = head.indexOf(kLineEnd);
    return end < 0 ? head : head.left(end);
}

ReceivedMessage::Headers ReceivedMessage::info(const QByteArray& message)
{
    Headers headers;
    for (const QString& line : xmlString(message).split(kLineEnd))
        addHeaderLine(headers, line);
    return headers;
}

std::optional<QByteArray> ReceivedMessage::contentData(const QByteArray& message)
{
    const qint64 length = integerValue(info(message).value(QStringLiteral("Content-Length")));
    if (length <= 0)
        return QByteArray();
    if (message.size() < length)
        return std::nullopt;
    return message.right(length);
}

ReceivedMessage::Headers ReceivedMessage::infos(const QByteArray& message)
{
    const QString body = QString::fromLatin1(message).split(kBlankLine).constLast();
    Headers entries;
    for (const QString& line : body.split(QLatin1Char('\n')))
        addHeaderLine(entries, line);
    return entries;
}

qint64 ReceivedMessage::integerValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        const int digit = text[i].unicode() - '0';
        if (value > (kMax - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : kMax;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

qint64 ReceivedMessage::sequenceNumber(const QByteArray& message)
{
    return integerValue(info(message).value(QStringLiteral("CSeq")));
}

} // namespace app
