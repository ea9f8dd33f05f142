#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace app {

// Keys of a pop-up menu entry.
inline const QString kMenuIsGroupKey = QStringLiteral("kMenuIsGroupKey");
inline const QString kMenuGroupTitleKey = QStringLiteral("kMenuGroupTitleKey");
inline const QString kMenuGroupSubItemsKey = QStringLiteral("kMenuGroupSubItemsKey");
inline const QString kMenuGroupBtnImageKey = QStringLiteral("kMenuGroupBtnImageKey");
inline const QString kMenuItemTitleKey = QStringLiteral("kMenuItemTitleKey");
inline const QString kMenuItemSubTitleKey = QStringLiteral("kMenuItemSubTitleKey");
inline const QString kMenuItemIsCheckKey = QStringLiteral("kMenuItemIsCheckKey");
inline const QString kMenuItemImageKey = QStringLiteral("kMenuItemImageKey");
inline const QString kMenuItemEnabledKey = QStringLiteral("kMenuItemEnabledKey");

class PopMenuEntry;
// Entries are shared: a menu keeps the caller's entries themselves and marks
// the chosen one in them, so a caller that keeps its list sees the marks.
using PopMenuEntryPtr = std::shared_ptr<PopMenuEntry>;
using PopMenuEntryList = QList<PopMenuEntryPtr>;

// One entry of a pop-up menu: an item (a title, an optional second line and
// image, a check mark, an enabled flag) or a group (a header title, an
// optional header button image and its items; groups hold items only).
//
// An entry is a small dictionary: a key is either present with a value or
// absent. Two entries are equal in content when they hold the same keys with
// equal values (a group's items compared in content, in order); the menus
// tell entries apart by content where the format says so and by identity
// (the same shared object) elsewhere.
//
// Not thread-safe; used on the main thread with the menus.
class PopMenuEntry
{
public:
    QVariant value(const QString& key) const;
    // An invalid value removes the key.
    void setValue(const QString& key, const QVariant& value);
    bool contains(const QString& key) const;

    bool isGroup() const;
    void setIsGroup(bool group);
    std::optional<QString> g_title() const;
    void setG_title(const std::optional<QString>& title);
    std::optional<QString> g_btnImage() const;
    void setG_btnImage(const std::optional<QString>& image);
    std::optional<PopMenuEntryList> g_subItems() const;
    void setG_subItems(const std::optional<PopMenuEntryList>& items);
    std::optional<QString> i_title() const;
    void setI_title(const std::optional<QString>& title);
    std::optional<QString> i_subTitle() const;
    void setI_subTitle(const std::optional<QString>& subTitle);
    bool i_isCheck() const;
    void setI_isCheck(bool check);
    std::optional<QString> i_image() const;
    void setI_image(const std::optional<QString>& image);

    bool contentEquals(const PopMenuEntry& other) const;

private:
    std::optional<QString> string(const QString& key) const;
    void setString(const QString& key, const std::optional<QString>& value);

    QVariantMap m_values;
    std::optional<PopMenuEntryList> m_subItems;
};

// The entry constructors: every item holds all six item keys (nil texts
// become empty), every group its title, flag and items, and a header button
// image only when one is given (a null QString is "none").
class PopMenuItems
{
public:
    static PopMenuEntryPtr itemForTitle(const QString& title, bool check, bool lock);
    static PopMenuEntryPtr itemForTitle(const QString& title, bool check, bool lock, const QString& image);
    static PopMenuEntryPtr itemForTitle(const QString& title, const QString& subTitle, bool check, bool lock);
    static PopMenuEntryPtr itemForTitle(const QString& title, const QString& subTitle, bool check, bool lock,
                                        const QString& image);
    static PopMenuEntryPtr itemForTitle(const QString& title, const QString& subTitle, bool check, bool lock,
                                        bool edited, const QString& image);
    static PopMenuEntryPtr groupForGroupTitle(const QString& title, const PopMenuEntryList& items);
    static PopMenuEntryPtr groupForGroupTitle(const QString& title, const PopMenuEntryList& items,
                                              const QString& btnImage);

    // Where `entry` stands: the position of a group, -1 for an item at the
    // top level, else the position of the first group holding an equal item,
    // else -1. Entries are found by content.
    static qint64 groupIndexForItem(const PopMenuEntryList& items, const PopMenuEntry& entry);
    // The position of the first marked item of a group's list (group 0: the
    // first group when the list starts with one, else the top level), found
    // again by content; 0 when nothing is marked or `group` is out of range.
    static quint64 indexOfSelectedForGroup(const PopMenuEntryList& items, quint64 group);
    // Marks `chosen` in the list that holds it (the top level when it
    // stands there by content, else the items of group `groupIndex`): every
    // entry of that list equal to it in content is checked, all others
    // cleared.
    static void markChosen(const PopMenuEntryList& items, const PopMenuEntry& chosen, qint64 groupIndex);
};

} // namespace app
