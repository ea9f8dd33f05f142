#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace app {

// The time tags of the subtitle line editor's text: each line may begin with
// "[hh:mm:s.ss]", the time its subtitle starts (half a second later than the
// subtitle shows, so a tag set on the beat shows the line in time).
//
// The edits work on a text and the caret's position in it, and answer the
// new text and where the caret goes, so the editor only applies them.
namespace SubtitleTimeTags {

// "[%02d:%02d:%02.2f]": 5.5 → "[00:00:5.50]", 65.25 → "[00:01:5.25]".
QString timeTag(double seconds);

// Where a tag lies in a line: its "[" and the distance to its "]".
struct TagPlace
{
    qsizetype start = 0;
    qsizetype span = 0; // "]" is at start + span
};

// The line's first "[" and first "]" make a tag when they are 10 to 12 apart
// and what lies between holds a ":".
std::optional<TagPlace> tagIn(QStringView line);

// The time a line's tag names (0 for pieces that are not numbers).
double timeOfTag(QStringView line, const TagPlace& place);

// One subtitle read back from the lines.
struct Line
{
    double start = 0;
    double end = 0;
    QString text;
};

// Every line (split at "\n" alone) becomes a subtitle starting half a second
// before its tag, or before the last tag above it when it has none; each
// lasts `defaultDuration` unless the next tag comes first.
QList<Line> linesOfText(const QString& text, double defaultDuration);

// A text and its caret after an edit.
struct Edit
{
    QString text;
    qsizetype caret = 0;
};

// Puts the tag of `seconds` at the start of the caret's line; the caret goes
// to the start of the next line.
Edit insertTime(const QString& text, qsizetype caret, double seconds);
// Replaces the caret line's tag with that of `seconds`, or inserts one.
Edit updateTime(const QString& text, qsizetype caret, double seconds);
// Takes the caret line's tag away; nothing when it has none.
Edit deleteTime(const QString& text, qsizetype caret);
// Takes the caret line's tag away or, without one, its text.
Edit deleteTagOrText(const QString& text, qsizetype caret);
// Takes every tag away; "]" need not follow a ":" here.
Edit clearAllTime(const QString& text, qsizetype caret);

} // namespace SubtitleTimeTags

} // namespace app
