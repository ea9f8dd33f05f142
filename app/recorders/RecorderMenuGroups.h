#pragma once

#include "app/ui/PopMenuEntry.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// The setting menus of the camera and device recorder windows, as pop-up
// menu entries: groups of titled items, at most one item of a group checked,
// every item enabled and unlocked. Stateless; main thread (entries are).
namespace RecorderMenuGroups {

struct Group
{
    QString title;
    QStringList items;
    // The position of the checked item; none for no check mark.
    std::optional<qsizetype> checked;
};

// The quality titles, in quality order: "1080P" is quality 1, "720P" 2.
const QStringList& qualityTitles();

// The "Quality" group with `exportQuality` (1 or 2) checked.
Group qualityGroup(const QString& title, int exportQuality);
// A group whose checked item is the one equal to `selected`, if any.
Group groupSelecting(const QString& title, const QStringList& items, const QString& selected);
// The menu's entries, groups in the order given.
PopMenuEntryList entries(const QList<Group>& groups);

} // namespace RecorderMenuGroups

} // namespace app
