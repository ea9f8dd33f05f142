#include "app/recorders/RecorderMenuGroups.h"

namespace app::RecorderMenuGroups {

const QStringList& qualityTitles()
{
    static const QStringList titles{QStringLiteral("1080P"), QStringLiteral("720P")};
    return titles;
}

Group qualityGroup(const QString& title, int exportQuality)
{
    const qsizetype index = exportQuality - 1;
    if (index < 0 || index >= qualityTitles().size())
        return {title, qualityTitles(), std::nullopt};
    return {title, qualityTitles(), index};
}

Group groupSelecting(const QString& title, const QStringList& items, const QString& selected)
{
    const qsizetype index = items.indexOf(selected);
    return {title, items, index < 0 ? std::nullopt : std::optional<qsizetype>(index)};
}

PopMenuEntryList entries(const QList<Group>& groups)
{
    PopMenuEntryList menu;
    for (const Group& group : groups) {
        PopMenuEntryList items;
        for (qsizetype i = 0; i < group.items.size(); ++i)
            items.append(PopMenuItems::itemForTitle(group.items.at(i), group.checked == i, false));
        menu.append(PopMenuItems::groupForGroupTitle(group.title, items));
    }
    return menu;
}

} // namespace app::RecorderMenuGroups
