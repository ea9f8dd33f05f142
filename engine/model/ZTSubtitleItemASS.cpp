#include "engine/model/ZTSubtitleItemASS.h"

#include "engine/model/AssFieldReading.h"
#include "engine/model/FontFaces.h"
#include "engine/model/SubtitleTimes.h"
#include "engine/model/ZTSubtitleASSStyles.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

namespace {

const QString kHardBreak = QStringLiteral("\\N");

// A text line in a Dialogue line: a line break inside it would end the
// Dialogue line, so it becomes the hard break that renderers draw.
QString escapedText(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1String("\r\n"), kHardBreak);
    escaped.replace(QLatin1Char('\n'), kHardBreak);
    escaped.replace(QLatin1Char('\r'), kHardBreak);
    return escaped;
}

// A tag of the form <letter><number> ("b1", "i0", "u1", "b700"): the number,
// or no value when the rest is not a number ("blur2", "bord3").
std::optional<std::int64_t> numericTag(QStringView tag, QStringView name)
{
    if (!tag.startsWith(name) || tag.size() == name.size() || !tag[name.size()].isDigit())
        return std::nullopt;
    return platform::integerValue(tag.mid(name.size()));
}

} // namespace

void ZTSubtitleItemASS::applyDialogueValues(const QStringList& keys, const QStringList& values)
{
    const auto value = [&](QLatin1String key) -> std::optional<QString> {
        const qsizetype index = keys.indexOf(key);
        if (index < 0 || index >= values.size())
            return std::nullopt;
        return values[index];
    };
    if (const auto layer = value(QLatin1String("Layer")))
        setLayer(std::uint64_t(std::max(0, assInt32Value(*layer))));
    if (const auto start = value(QLatin1String("Start")))
        setStart(subtitleTimeValue(start->trimmed()));
    if (const auto end = value(QLatin1String("End")))
        setEnd(subtitleTimeValue(end->trimmed()));
    if (const auto style = value(QLatin1String("Style")))
        m_style = style->trimmed();
    if (const auto name = value(QLatin1String("Name")))
        m_name = name->trimmed();
    if (const auto margin = value(QLatin1String("MarginL")))
        m_marginL = std::uint64_t(std::max<std::int64_t>(0, platform::integerValue(*margin)));
    if (const auto margin = value(QLatin1String("MarginR")))
        m_marginR = std::uint64_t(std::max<std::int64_t>(0, platform::integerValue(*margin)));
    if (const auto margin = value(QLatin1String("MarginV")))
        m_marginV = std::uint64_t(std::max<std::int64_t>(0, platform::integerValue(*margin)));
    if (const auto effect = value(QLatin1String("Effect")))
        m_effect = effect->trimmed();
    if (const auto text = value(QLatin1String("Text")))
        applyText(*text);
}

void ZTSubtitleItemASS::applyText(const QString& value)
{
    const QStringList lines = value.split(kHardBreak);
    LineFormat main;
    const QString mainText = readLine(lines.first(), main);
    setText(mainText);
    setTextFont(main.font);
    m_main = main;
    if (lines.size() < 2)
        return;
    // Renderers show every further line; they stay with the second one.
    LineFormat second;
    QStringList rest;
    for (qsizetype i = 1; i < lines.size(); ++i)
        rest << readLine(lines[i], second);
    setSubText(rest.join(QLatin1Char('\n')));
    setSubTextFont(second.font);
    m_second = second;
}

QString ZTSubtitleItemASS::readLine(const QString& line, LineFormat& format)
{
    QString plain;
    std::optional<QString> fontName;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color;
    for (const QString& piece : line.split(QLatin1Char('{'))) {
        const qsizetype close = piece.indexOf(QLatin1Char('}'));
        if (close < 0) {
            plain += piece;
            continue;
        }
        for (const QStringView tag : QStringView(piece).left(close).split(QLatin1Char('\\'))) {
            if (tag.startsWith(u"fn")) {
                fontName = tag.mid(2).trimmed().toString();
            } else if (tag.startsWith(u"fs") && tag.size() > 2 &&
                       (tag[2].isDigit() || tag[2] == QLatin1Char('.'))) {
                size = platform::doubleValue(tag.mid(2));
            } else if (const auto b = numericTag(tag, u"b")) {
                bold = *b != 0;
            } else if (const auto i = numericTag(tag, u"i")) {
                italic = *i != 0;
            } else if (const auto u = numericTag(tag, u"u")) {
                underline = *u != 0;
            } else if (tag.startsWith(u"c&H") || tag.startsWith(u"1c&H")) {
                color = ZTSubtitleASSStyles::colorWithHexString(tag.mid(tag.indexOf(u'&')).toString());
            }
        }
        plain += piece.mid(close + 1);
    }
    format.font =
        fontName ? std::optional<QFont>(fontWithFamily(*fontName, size, bold, italic)) : std::nullopt;
    format.bold = bold;
    format.italic = italic;
    format.underline = underline;
    format.color = color;
    return plain;
}

void ZTSubtitleItemASS::setTextFont(const std::optional<QFont>& font)
{
    m_main = formatFromFont(font, m_main);
}

void ZTSubtitleItemASS::setSubTextFont(const std::optional<QFont>& font)
{
    m_second = formatFromFont(font, m_second);
}

ZTSubtitleItemASS::LineFormat ZTSubtitleItemASS::formatFromFont(const std::optional<QFont>& font,
                                                                LineFormat format)
{
    format.font = font;
    format.bold = font && fontIsBold(*font);
    format.italic = font && fontIsItalic(*font);
    return format;
}

QString ZTSubtitleItemASS::tagsFor(const LineFormat& format)
{
    QString tags;
    if (format.font) {
        tags += QStringLiteral("{\\fn%1}").arg(format.font->family());
        tags += QStringLiteral("{\\fs%1}").arg(QString::number(fontSize(*format.font), 'f', 0));
    }
    if (format.bold)
        tags += QStringLiteral("{\\b1}");
    if (format.italic)
        tags += QStringLiteral("{\\i1}");
    if (format.underline)
        tags += QStringLiteral("{\\u1}");
    if (format.color.isValid())
        tags += QStringLiteral("{\\c%1&}").arg(ZTSubtitleASSStyles::tagStringWithColor(format.color));
    return tags;
}

QString ZTSubtitleItemASS::dialogueLine() const
{
    // Joined rather than formatted: a style or name may itself hold "%1".
    const QStringList fields = {
        QString::number(layer()),
        assTimeString(start()),
        assTimeString(writtenEnd()),
        m_style.isEmpty() ? QStringLiteral("*Default") : m_style,
        m_name,
        QString::number(m_marginL),
        QString::number(m_marginR),
        QString::number(m_marginV),
        m_effect,
    };
    QString line = QStringLiteral("Dialogue: ") + fields.join(QLatin1Char(',')) + QLatin1Char(',');
    line += tagsFor(m_main) + escapedText(text());
    if (!subText().isEmpty())
        line += kHardBreak + tagsFor(m_second) + escapedText(subText());
    return line;
}

} // namespace engine
