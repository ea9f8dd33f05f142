#include "app/ui/PopMenuEntry.h"

#include <algorithm>

namespace app {

QVariant PopMenuEntry::value(const QString& key) const
{
    return m_values.value(key);
}

void PopMenuEntry::setValue(const QString& key, const QVariant& value)
{
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
}

bool PopMenuEntry::contains(const QString& key) const
{
    return key == kMenuGroupSubItemsKey ? m_subItems.has_value() : m_values.contains(key);
}

std::optional<QString> PopMenuEntry::string(const QString& key) const
{
    if (!m_values.contains(key))
        return std::nullopt;
    return m_values.value(key).toString();
}

void PopMenuEntry::setString(const QString& key, const std::optional<QString>& value)
{
    setValue(key, value ? QVariant(*value) : QVariant());
}

bool PopMenuEntry::isGroup() const
{
    return m_values.value(kMenuIsGroupKey).toBool();
}
void PopMenuEntry::setIsGroup(bool group)
{
    m_values.insert(kMenuIsGroupKey, group);
}
std::optional<QString> PopMenuEntry::g_title() const
{
    return string(kMenuGroupTitleKey);
}
void PopMenuEntry::setG_title(const std::optional<QString>& title)
{
    setString(kMenuGroupTitleKey, title);
}
std::optional<QString> PopMenuEntry::g_btnImage() const
{
    return string(kMenuGroupBtnImageKey);
}
void PopMenuEntry::setG_btnImage(const std::optional<QString>& image)
{
    setString(kMenuGroupBtnImageKey, image);
}
std::optional<PopMenuEntryList> PopMenuEntry::g_subItems() const
{
    return m_subItems;
}
void PopMenuEntry::setG_subItems(const std::optional<PopMenuEntryList>& items)
{
    m_subItems = items;
}
std::optional<QString> PopMenuEntry::i_title() const
{
    return string(kMenuItemTitleKey);
}
void PopMenuEntry::setI_title(const std::optional<QString>& title)
{
    setString(kMenuItemTitleKey, title);
}
std::optional<QString> PopMenuEntry::i_subTitle() const
{
    return string(kMenuItemSubTitleKey);
}
void PopMenuEntry::setI_subTitle(const std::optional<QString>& subTitle)
{
    setString(kMenuItemSubTitleKey, subTitle);
}
bool PopMenuEntry::i_isCheck() const
{
    return m_values.value(kMenuItemIsCheckKey).toBool();
}
void PopMenuEntry::setI_isCheck(bool check)
{
    m_values.insert(kMenuItemIsCheckKey, check);
}
std::optional<QString> PopMenuEntry::i_image() const
{
    return string(kMenuItemImageKey);
}
void PopMenuEntry::setI_image(const std::optional<QString>& image)
{
    setString(kMenuItemImageKey, image);
}

bool PopMenuEntry::contentEquals(const PopMenuEntry& other) const
{
    if (this == &other)
        return true;
    if (m_values != other.m_values || m_subItems.has_value() != other.m_subItems.has_value())
        return false;
    if (!m_subItems)
        return true;
    return std::equal(m_subItems->begin(), m_subItems->end(), other.m_subItems->begin(),
                      other.m_subItems->end(), [](const PopMenuEntryPtr& a, const PopMenuEntryPtr& b) {
                          return a && b ? a->contentEquals(*b) : a == b;
                      });
}

namespace {

PopMenuEntryPtr makeItem(const QString& title, const QString& subTitle, bool check, const QString& image,
                         bool enabled)
{
    auto entry = std::make_shared<PopMenuEntry>();
    entry->setI_title(title.isNull() ? QString(QLatin1String("")) : title);
    entry->setI_subTitle(subTitle.isNull() ? QString(QLatin1String("")) : subTitle);
    entry->setI_isCheck(check);
    entry->setIsGroup(false);
    entry->setI_image(image.isNull() ? QString(QLatin1String("")) : image);
    entry->setValue(kMenuItemEnabledKey, enabled);
    return entry;
}

qsizetype indexByContent(const PopMenuEntryList& list, const PopMenuEntry& entry)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i] && list[i]->contentEquals(entry))
            return i;
    }
    return -1;
}

} // namespace

PopMenuEntryPtr PopMenuItems::itemForTitle(const QString& title, bool check, bool lock)
{
    return itemForTitle(title, QString(), check, lock, QString());
}

PopMenuEntryPtr PopMenuItems::itemForTitle(const QString& title, bool check, bool lock, const QString& image)
{
    return itemForTitle(title, QString(), check, lock, image);
}

PopMenuEntryPtr PopMenuItems::itemForTitle(const QString& title, const QString& subTitle, bool check,
                                           bool lock)
{
    return itemForTitle(title, subTitle, check, lock, QString());
}

PopMenuEntryPtr PopMenuItems::itemForTitle(const QString& title, const QString& subTitle, bool check, bool,
                                           const QString& image)
{
    return makeItem(title, subTitle, check, image, true);
}

PopMenuEntryPtr PopMenuItems::itemForTitle(const QString& title, const QString& subTitle, bool check, bool,
                                           bool edited, const QString& image)
{
    return makeItem(title, subTitle, check, image, edited);
}

PopMenuEntryPtr PopMenuItems::groupForGroupTitle(const QString& title, const PopMenuEntryList& items)
{
    auto entry = std::make_shared<PopMenuEntry>();
    entry->setG_title(title.isNull() ? QString(QLatin1String("")) : title);
    entry->setIsGroup(true);
    entry->setG_subItems(items);
    return entry;
}

PopMenuEntryPtr PopMenuItems::groupForGroupTitle(const QString& title, const PopMenuEntryList& items,
                                                 const QString& btnImage)
{
    PopMenuEntryPtr entry = groupForGroupTitle(title, items);
    if (!btnImage.isNull())
        entry->setG_btnImage(btnImage);
    return entry;
}

qint64 PopMenuItems::groupIndexForItem(const PopMenuEntryList& items, const PopMenuEntry& entry)
{
    const qsizetype top = indexByContent(items, entry);
    if (top >= 0)
        return items[top]->isGroup() ? top : -1;
    for (qsizetype g = 0; g < items.size(); ++g) {
        if (!items[g] || !items[g]->isGroup())
            continue;
        if (indexByContent(items[g]->g_subItems().value_or(PopMenuEntryList()), entry) >= 0)
            return g;
    }
    return -1;
}

quint64 PopMenuItems::indexOfSelectedForGroup(const PopMenuEntryList& items, quint64 group)
{
    PopMenuEntryList list;
    if (group == 0) {
        if (!items.isEmpty() && items.first() && items.first()->isGroup())
            list = items.first()->g_subItems().value_or(PopMenuEntryList());
        else
            list = items;
    } else {
        if (group >= quint64(items.size()))
            return 0;
        list = items[qsizetype(group)]->g_subItems().value_or(PopMenuEntryList());
    }
    for (const PopMenuEntryPtr& entry : list) {
        if (entry && entry->i_isCheck())
            return quint64(indexByContent(list, *entry));
    }
    return 0;
}

void PopMenuItems::markChosen(const PopMenuEntryList& items, const PopMenuEntry& chosen, qint64 groupIndex)
{
    PopMenuEntryList list;
    if (indexByContent(items, chosen) >= 0)
        list = items;
    else if (groupIndex >= 0 && groupIndex < items.size() && items[groupIndex])
        list = items[groupIndex]->g_subItems().value_or(PopMenuEntryList());
    // Compared before any mark changes, so that the chosen entry's own mark
    // does not decide which entries equal it.
    QList<bool> equal;
    for (const PopMenuEntryPtr& entry : list)
        equal.append(entry && entry->contentEquals(chosen));
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i])
            list[i]->setI_isCheck(equal[i]);
    }
}

} // namespace app
