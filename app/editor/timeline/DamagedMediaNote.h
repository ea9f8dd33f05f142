#pragma once

#include "app/editor/timeline/MediaFileKinds.h"

#include <QString>
#include <QVariantMap>

class QWidget;

namespace app {

// The note that names the files an insert or a drop could not read: by
// kind and number, once per run, as a sheet on the window a little later,
// so it never lands in the middle of the panel or the drag that caused it.
//
// Main thread only.
class DamagedMediaNote
{
public:
    static constexpr double kDelay = 0.3;

    // "The audio file is damaged.", "The video files are damaged.", ...;
    // NoKind for files of any kind ("The file is damaged.").
    static QString text(MediaFileKinds::Kind kind, int count);
    // The alert's texts: "Note", the text, no cancel button, "OK".
    static QVariantMap info(const QString& text);
    // Shows the note on `host`'s window after kDelay, unless `host` is gone.
    static void showLater(QWidget* host, MediaFileKinds::Kind kind, int count);
};

} // namespace app
