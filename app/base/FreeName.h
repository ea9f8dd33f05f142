#pragma once

#include <QString>
#include <QStringList>

namespace app {

// A file name that is not among `existingNames`, made from `wantedName`: the
// wanted name itself when it is free, else its base, the separator, a number
// from 1 upwards and its extension ("clip.mp4" gives "clip 1.mp4"). A base
// that already ends in the separator and a number drops them first ("clip
// 1.mp4" gives "clip 2.mp4", "clip 3.mp4" ...). A null or empty separator
// means a single space. Stateless and thread-safe.
QString validNameForContents(const QString& wantedName, const QStringList& existingNames,
                             const QString& expandString = {});

} // namespace app
