#include "app/editor/SubtitleTimeTags.h"

#include <algorithm>
#include <cstdlib>

namespace app::SubtitleTimeTags {

namespace {

constexpr double kLeadSeconds = 0.5;

bool isTagSpan(qsizetype span)
{
    return span >= 10 && span <= 12;
}

// The leading number of a piece, as C's readers take it: "05.00]" reads 5.
double leadingNumber(QStringView piece)
{
    const QByteArray bytes = piece.toLatin1();
    return std::strtod(bytes.constData(), nullptr);
}

long leadingInteger(QStringView piece)
{
    const QByteArray bytes = piece.toLatin1();
    return std::strtol(bytes.constData(), nullptr, 10);
}

// The caret's line: from just after the line feed before the caret to the
// line feed at or after it (or the text's last character).
struct CaretLine
{
    qsizetype start = 0;
    qsizetype end = 0;
};

CaretLine caretLine(const QString& text, qsizetype caret)
{
    caret = std::clamp<qsizetype>(caret, 0, text.size());
    const qsizetype before = caret > 0 ? text.lastIndexOf(QLatin1Char('\n'), caret - 1) : -1;
    const qsizetype after = text.indexOf(QLatin1Char('\n'), caret);
    return {before + 1, after >= 0 ? after : text.size() - 1};
}

qsizetype caretBefore(qsizetype wanted, const QString& text)
{
    return std::max<qsizetype>(0, std::min(wanted, text.size() - 1));
}

} // namespace

QString timeTag(double seconds)
{
    const int hours = int(seconds / 3600);
    const int minutes = int((seconds - 3600.0 * hours) / 60);
    const float rest = float(seconds - 3600.0 * hours - 60.0 * minutes);
    return QString::asprintf("[%02d:%02d:%02.2f]", hours, minutes, double(rest));
}

std::optional<TagPlace> tagIn(QStringView line)
{
    const qsizetype open = line.indexOf(QLatin1Char('['));
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    if (open < 0 || close < 0 || !isTagSpan(close - open))
        return std::nullopt;
    if (!line.mid(open, close - open).contains(QLatin1Char(':')))
        return std::nullopt;
    return TagPlace{open, close - open};
}

double timeOfTag(QStringView line, const TagPlace& place)
{
    // The closing "]" rides along in the last piece; the readers stop at it.
    const QList<QStringView> pieces = line.mid(place.start + 1, place.span).split(QLatin1Char(':'));
    if (pieces.size() >= 3)
        return double(float(leadingInteger(pieces[0]) * 3600 + leadingInteger(pieces[1]) * 60) +
                      float(leadingNumber(pieces[2])));
    return double(float(leadingInteger(pieces[0]) * 60) + float(leadingNumber(pieces[1])));
}

QList<Line> linesOfText(const QString& text, double defaultDuration)
{
    QList<Line> lines;
    double running = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        QString lineText = line.toString();
        if (const std::optional<TagPlace> tag = tagIn(line)) {
            running = timeOfTag(line, *tag);
            lineText = line.mid(line.indexOf(QLatin1Char(']')) + 1).toString();
        }
        if (!lines.isEmpty())
            lines.back().end = std::min(lines.back().start + defaultDuration, running);
        const double start = std::max(0.0, running - kLeadSeconds);
        lines.append({start, start + defaultDuration, lineText});
    }
    return lines;
}

Edit insertTime(const QString& text, qsizetype caret, double seconds)
{
    const CaretLine line = caretLine(text, caret);
    const QString tag = timeTag(seconds);
    QString edited = text;
    edited.insert(line.start, tag);
    return {edited, caretBefore(line.end + 1 + tag.size(), edited)};
}

Edit updateTime(const QString& text, qsizetype caret, double seconds)
{
    const CaretLine line = caretLine(text, caret);
    const std::optional<TagPlace> tag = tagIn(QStringView(text).mid(line.start, line.end - line.start + 1));
    if (!tag)
        return insertTime(text, caret, seconds);
    const QString newTag = timeTag(seconds);
    QString edited = text;
    edited.replace(line.start + tag->start, tag->span + 1, newTag);
    return {edited, caretBefore(line.end - (tag->span + 1) + newTag.size() + 1, edited)};
}

Edit deleteTime(const QString& text, qsizetype caret)
{
    const CaretLine line = caretLine(text, caret);
    const std::optional<TagPlace> tag = tagIn(QStringView(text).mid(line.start, line.end - line.start + 1));
    if (!tag)
        return {text, caret};
    QString edited = text;
    edited.remove(line.start + tag->start, tag->span + 1);
    return {edited, line.start};
}

Edit deleteTagOrText(const QString& text, qsizetype caret)
{
    if (text.isEmpty())
        return {text, 0};
    const CaretLine line = caretLine(text, caret);
    const qsizetype length = std::max<qsizetype>(0, line.end - line.start);
    QString edited = text;
    if (const std::optional<TagPlace> tag = tagIn(QStringView(text).mid(line.start, length)))
        edited.remove(line.start + tag->start, tag->span + 1);
    else
        edited.remove(line.start, length);
    return {edited, line.start};
}

Edit clearAllTime(const QString& text, qsizetype caret)
{
    QString edited = text;
    qsizetype kept = std::clamp<qsizetype>(caret, 0, text.size());
    qsizetype open = edited.indexOf(QLatin1Char('['));
    while (open >= 0) {
        const qsizetype close = edited.indexOf(QLatin1Char(']'), open);
        if (close < 0)
            break;
        const qsizetype span = close - open;
        if (isTagSpan(span)) {
            edited.remove(open, span + 1);
            // A caret inside the tag lands where the tag was.
            if (kept > open)
                kept = std::max(open, kept - (span + 1));
            open = edited.indexOf(QLatin1Char('['), open);
        } else {
            open = edited.indexOf(QLatin1Char('['), open + 1);
        }
    }
    return {edited, kept};
}

} // namespace app::SubtitleTimeTags
