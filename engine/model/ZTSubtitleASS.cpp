#include "engine/model/ZTSubtitleASS.h"

#include "engine/model/TextEncodingDetection.h"

#include <map>

namespace engine {

namespace {

const QString kEventsFormat =
    QStringLiteral("Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text");

enum class SectionKind { ScriptInfo, Garbage, Styles, Events, Other };

SectionKind kindOfHeader(const QString& header)
{
    if (header == QLatin1String("[Script Info]"))
        return SectionKind::ScriptInfo;
    if (header == QLatin1String("[Aegisub Project Garbage]"))
        return SectionKind::Garbage;
    if (header.contains(QLatin1String(" Styles]")))
        return SectionKind::Styles;
    if (header == QLatin1String("[Events]"))
        return SectionKind::Events;
    return SectionKind::Other;
}

// The values of a "Dialogue:" line, or no value for any other line.
std::optional<QString> dialogueValues(const QString& line)
{
    const QString trimmed = line.trimmed();
    static const QLatin1String prefix("Dialogue:");
    if (!trimmed.startsWith(prefix))
        return std::nullopt;
    return trimmed.mid(prefix.size()).trimmed();
}

QStringList formatKeys(const QStringList& eventLines)
{
    for (const QString& line : eventLines) {
        if (!line.trimmed().startsWith(QLatin1String("Format:")))
            continue;
        QStringList keys;
        for (const QString& key : line.trimmed().mid(7).split(QLatin1Char(',')))
            keys << key.trimmed();
        return keys;
    }
    return {};
}

} // namespace

ZTSubtitleASS::ZTSubtitleASS()
{
    setType(ASSType);
}

std::shared_ptr<ZTSubtitleASS> ZTSubtitleASS::subtitleInfoWithASSFilePath(const QString& path)
{
    auto document = std::make_shared<ZTSubtitleASS>();
    document->setAssFilePath(path);
    document->decodeAss();
    return document;
}

void ZTSubtitleASS::decodeAss()
{
    const auto text = readTextFileDetectingEncoding(m_assFilePath);
    if (!text) {
        m_scriptInfo = std::make_shared<ZTSubtitleASSScriptInfo>();
        m_apgInfo = std::make_shared<ZTSubtitleASSAegisubProjectGarbage>();
        m_stylesInfo = std::make_shared<ZTSubtitleASSStyles>();
        setTitle(m_scriptInfo->title());
        m_keys.clear();
        return;
    }
    const auto events = readSections(splitLines(*text));
    if (!events)
        return;
    m_keys = formatKeys(*events);
    if (m_keys.isEmpty())
        return;
    QList<ZTSubtitleItemPtr> items;
    for (const QString& line : *events) {
        if (auto item = itemFromLine(line))
            items << item;
    }
    setItems(items);
}

std::optional<QStringList> ZTSubtitleASS::readSections(const QStringList& lines)
{
    std::map<SectionKind, QStringList> sections;
    QStringList* current = nullptr;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const SectionKind kind = kindOfHeader(trimmed);
            // Only the first section of each kind counts.
            current = (kind == SectionKind::Other || sections.count(kind)) ? nullptr : &sections[kind];
            continue;
        }
        if (current)
            current->append(line);
    }
    const auto text = [&](SectionKind kind) {
        return sections[kind].join(QLatin1Char('\n'));
    };
    if (sections.count(SectionKind::ScriptInfo)) {
        m_scriptInfo = ZTSubtitleASSScriptInfo::scriptInfoWithString(text(SectionKind::ScriptInfo));
        setTitle(m_scriptInfo->title());
    }
    if (sections.count(SectionKind::Garbage))
        m_apgInfo = ZTSubtitleASSAegisubProjectGarbage::apgWithString(text(SectionKind::Garbage));
    if (sections.count(SectionKind::Styles))
        m_stylesInfo = ZTSubtitleASSStyles::stylesWithString(text(SectionKind::Styles));
    if (!sections.count(SectionKind::Events))
        return std::nullopt;
    return sections[SectionKind::Events];
}

std::shared_ptr<ZTSubtitleItemASS> ZTSubtitleASS::itemFromLine(const QString& line) const
{
    const auto rest = dialogueValues(line);
    if (!rest || m_keys.isEmpty())
        return nullptr;
    // The last field (the text) keeps its commas.
    QStringList values;
    qsizetype from = 0;
    for (qsizetype i = 0; i + 1 < m_keys.size(); ++i) {
        const qsizetype comma = rest->indexOf(QLatin1Char(','), from);
        if (comma < 0)
            return nullptr;
        values << rest->mid(from, comma - from);
        from = comma + 1;
    }
    values << rest->mid(from);
    auto item = std::make_shared<ZTSubtitleItemASS>();
    item->applyDialogueValues(m_keys, values);
    return item;
}

void ZTSubtitleASS::appendHeadInfoWithString(const QString& header)
{
    const auto events = readSections(splitLines(header));
    if (!events)
        return;
    m_keys = formatKeys(*events);
    setItems({});
}

std::shared_ptr<ZTSubtitleItemASS> ZTSubtitleASS::appendItemWithString(const QString& line)
{
    auto item = itemFromLine(line);
    if (!item)
        return nullptr;
    QList<ZTSubtitleItemPtr> list = items();
    list << item;
    setItems(list);
    return item;
}

QString ZTSubtitleASS::headerText(double timer) const
{
    const auto info = m_scriptInfo ? m_scriptInfo : std::make_shared<ZTSubtitleASSScriptInfo>();
    info->setTimer(std::max(info->timer(), timer));
    const auto garbage = m_apgInfo ? m_apgInfo : std::make_shared<ZTSubtitleASSAegisubProjectGarbage>();
    const auto style = m_stylesInfo ? m_stylesInfo : std::make_shared<ZTSubtitleASSStyles>();
    return info->description() + garbage->description() + style->description() +
           QStringLiteral("[Events]\r\n") + kEventsFormat;
}

QString ZTSubtitleASS::headInfoString() const
{
    return headerText(lastItemEnd());
}

QString ZTSubtitleASS::assString() const
{
    const QList<ZTSubtitleItemPtr> list = items();
    QString text = headerText(lastItemEnd()) + QStringLiteral("\r\n");
    for (const ZTSubtitleItemPtr& item : list)
        text += stringForItem(*item) + QStringLiteral("\r\n");
    return text;
}

QString ZTSubtitleASS::stringForItem(const ZTSubtitleItem& item) const
{
    if (const auto* ass = dynamic_cast<const ZTSubtitleItemASS*>(&item))
        return ass->dialogueLine();
    ZTSubtitleItemASS converted;
    converted.takeTimingAndText(item);
    return converted.dialogueLine();
}

QString ZTSubtitleASS::stringForIndex(qsizetype index) const
{
    const QList<ZTSubtitleItemPtr> list = items();
    if (index < 0 || index >= list.size())
        return {};
    return stringForItem(*list[index]);
}

QList<FontFace> ZTSubtitleASS::fontNamesWithFamilyName(const QString& family)
{
    return fontFacesOfFamily(family);
}

} // namespace engine
